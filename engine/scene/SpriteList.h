#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// An ordered list of counted references: a sprite stays alive while a list
// holds it, even after it has left the scene. Leaving the list and leaving the
// scene are separate steps.
template <class T>
class RefList {
  public:
    void pushBack(T* item) { items_.emplace_back(item); }
    T* at(std::size_t i) const { return items_.at(i).get(); }
    T* operator[](std::size_t i) const { return items_[i].get(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Removes the first occurrence of `item`; returns whether it was there.
    bool eraseObject(const T* item) {
        auto it = std::find_if(items_.begin(), items_.end(),
                               [item](const Ref<T>& r) { return r.get() == item; });
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    bool contains(const T* item) const { return index(item) != npos; }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t index(const T* item) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item) return i;
        return npos;
    }
    void clear() { items_.clear(); }

    // Iterates as plain pointers.
    class iterator {
      public:
        explicit iterator(typename std::vector<Ref<T>>::const_iterator it) : it_(it) {}
        T* operator*() const { return it_->get(); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const iterator& o) const { return it_ != o.it_; }

      private:
        typename std::vector<Ref<T>>::const_iterator it_;
    };
    iterator begin() const { return iterator(items_.begin()); }
    iterator end() const { return iterator(items_.end()); }

  private:
    std::vector<Ref<T>> items_;
};

class Sprite;
using SpriteList = RefList<Sprite>;

}  // namespace engine
