#pragma once
// Weak handles to scene objects and components. A handle counts as empty from the moment its target is
// destroyed, although the object itself is removed only at the end of the frame.
//
// Handles copied while a template is being instantiated register themselves, so that the copy's handles that
// pointed inside the prototype can be turned to point inside the new tree (see Template.cpp).

#include <memory>
#include <vector>

namespace korvalo {

// Shared between a target and every handle to it; the target clears `alive` when it is destroyed.
struct Life {
    bool alive = true;
};

class RefBase;

// Collects the handles copied during one template instantiation (one per thread; scenes run on the main one).
struct CloneContext {
    std::vector<RefBase*> copiedRefs;
    static CloneContext*& current();
};

class RefBase {
public:
    RefBase() = default;
    RefBase(void* target, std::shared_ptr<Life> life) : target_(target), life_(std::move(life)) {}
    RefBase(const RefBase& other) : target_(other.target_), life_(other.life_) { registerCopy(); }
    RefBase& operator=(const RefBase& other) {
        if (this == &other) return *this;
        target_ = other.target_;
        life_ = other.life_;
        return *this;
    }
    RefBase(RefBase&&) noexcept = default;
    RefBase& operator=(RefBase&&) noexcept = default;

    bool valid() const { return target_ && life_ && life_->alive; }
    void* raw() const { return valid() ? target_ : nullptr; }
    // The stored target even when it is gone; used only to remap template copies.
    void* storedTarget() const { return target_; }
    void retarget(void* target, std::shared_ptr<Life> life) {
        target_ = target;
        life_ = std::move(life);
    }
    void reset() {
        target_ = nullptr;
        life_.reset();
    }

private:
    void registerCopy() {
        if (CloneContext* context = CloneContext::current()) context->copiedRefs.push_back(this);
    }
    void* target_ = nullptr;
    std::shared_ptr<Life> life_;
};

// Ref<T> for T = SceneObject or any component type (single inheritance from Component).
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target, target ? lifeOf(target) : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return valid(); }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    static std::shared_ptr<Life> lifeOf(T* target) { return target->life(); }
};

}  // namespace korvalo
