#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A button made of two pictures: the normal one, and the one shown while it
// is pressed. When both are the same picture the pressed look is a darker tint.
class MenuItemImage final : public Node {
  public:
    using Callback = std::function<void(Object* sender)>;
    static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                                 Callback callback);
    MenuItemImage(const std::string& normal, const std::string& pressed, Callback callback);
    const char* typeName() const override { return "MenuItemImage"; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void selected();
    void unselected();
    void activate();
    void setCallback(Callback cb) { callback_ = std::move(cb); }

    Sprite* normalImage() const { return normal_; }
    Sprite* pressedImage() const { return pressed_; }

  private:
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    bool samePicture_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    Callback callback_;
};

// Holds image buttons and gives them touches: a touch that begins on a
// visible, enabled button is claimed and swallowed; the button shows its
// pressed look while the finger stays on it and fires when released over it.
class Menu final : public Node {
  public:
    static Menu* create(std::initializer_list<MenuItemImage*> items);
    Menu();
    const char* typeName() const override { return "Menu"; }
    void addItem(MenuItemImage* item);

  private:
    MenuItemImage* itemAt(Vec2 designPoint) const;
    bool onTouchBegan(Touch* t);
    void onTouchMoved(Touch* t);
    void onTouchEnded(Touch* t);
    void onTouchCancelled();

    Ref<MenuItemImage> selected_;
    bool tracking_ = false;
};

}  // namespace engine
