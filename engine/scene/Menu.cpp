/*
 * Turns touches into button presses. A touch is accepted only if it begins on a button that itemAt
 * finds; each move then repeats that hit test and shifts the pressed look to the button now under
 * the finger. The release fires a button only if the hit test still names the one that is marked.
 * One touch is followed at a time, and ending or cancelling it returns the menu to idle.
 */
#include "engine/scene/Menu.h"

#include "engine/runner/Director.h"

namespace engine {

namespace {
constexpr Color4B kPressedTint{170, 170, 170, 255};
constexpr Color4B kNoTint{255, 255, 255, 255};
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                     Callback callback) {
    return makeAutoreleased<MenuItemImage>(normal, pressed, std::move(callback));
}

MenuItemImage::MenuItemImage(const std::string& normal, const std::string& pressed,
                             Callback callback)
    : samePicture_(normal == pressed || pressed.empty()), callback_(std::move(callback)) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    normal_ = Sprite::create(normal);
    normal_->setAnchorPoint({0, 0});
    addChild(normal_);
    // Without a second sprite pressed_ stays null, which is how selected() and unselected() know
    // to tint instead of swapping pictures.
    if (!samePicture_) {
        pressed_ = Sprite::create(pressed);
        pressed_->setAnchorPoint({0, 0});
        pressed_->setVisible(false);
        addChild(pressed_);
    }
    setContentSize(normal_->getContentSize());
}

void MenuItemImage::selected() {
    selected_ = true;
    if (pressed_) {
        normal_->setVisible(false);
        pressed_->setVisible(true);
    } else {
        normal_->setColor(kPressedTint);
    }
}

void MenuItemImage::unselected() {
    selected_ = false;
    normal_->setVisible(true);
    normal_->setColor(kNoTint);
    if (pressed_) pressed_->setVisible(false);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may drop the last other reference to this button or replace callback_, so the
    // button and a copy of the function are held until the call returns.
    Ref<MenuItemImage> keep(this);
    auto cb = callback_;
    cb(this);
}

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    auto* m = makeAutoreleased<Menu>();
    for (auto* item : items) m->addItem(item);
    return m;
}

Menu::Menu() {
    setContentSize(Director::current() ? Director::current()->getWinSize() : Size{960, 640});
    auto* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    addEventListener(listener);
}

void Menu::addItem(MenuItemImage* item) {
    addChild(item);
}

MenuItemImage* Menu::itemAt(Vec2 designPoint) const {
    // Topmost button first.
    const auto& kids = getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the button's own space allows for the scale and rotation of the button and
        // its ancestors.
        const Vec2 local = item->convertToNodeSpace(designPoint);
        const Size s = item->getContentSize();
        if (Rect{0, 0, s.width, s.height}.containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* t) {
    // A second finger is refused while one is being followed. Ancestors are checked too, because a
    // hidden parent hides the menu without changing the menu's own flag.
    if (tracking_ || !isVisible()) return false;
    for (Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    selected_ = itemAt(t->getLocation());
    if (!selected_) return false;
    tracking_ = true;
    selected_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* t) {
    MenuItemImage* now = itemAt(t->getLocation());
    if (now == selected_.get()) return;
    if (selected_) selected_->unselected();
    // This may be null when the finger is off the buttons; tracking_ stays set, so sliding back
    // onto one presses it again.
    selected_ = now;
    if (selected_) selected_->selected();
}

void Menu::onTouchEnded(Touch* t) {
    tracking_ = false;
    MenuItemImage* item = itemAt(t->getLocation());
    if (selected_) selected_->unselected();
    Ref<Menu> keep(this);
    if (item && item == selected_.get()) {
        // Emptied before the call, so the menu is already idle if the callback changes or removes
        // it.
        selected_ = nullptr;
        Ref<MenuItemImage> fire(item);
        item->activate();
        return;
    }
    selected_ = nullptr;
}

void Menu::onTouchCancelled() {
    tracking_ = false;
    if (selected_) selected_->unselected();
    selected_ = nullptr;
}

}  // namespace engine
