// The one owner of the game's process-wide objects: the singletons reached through
// getInstance(). Each is handed over when it is first made, and the owner destroys them in the
// reverse order of making, so that every object outlives the ones made after it (which are the
// ones that may use it). At the end of the process they are left to the operating system, as
// on a phone. Belongs to the main thread, as the objects do.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObjects {
public:
    // The body of a lazy getInstance(): makes the object with `make` on the first call and keeps
    // it. Making ends when `make` returns, so whatever the constructor made on the way counts as
    // made before, and goes after it.
    template <class T, class Make>
    static T* instance(T*& slot, const char* name, Make make) {
        if (slot == nullptr) keep(make(), slot, name);
        return slot;
    }

    // The same for an object whose making goes on after its constructor (`finish`): the slot
    // points at it already while `finish` runs, so that what `finish` reaches may ask for it.
    template <class T, class Make, class Finish>
    static T* instance(T*& slot, const char* name, Make make, Finish finish) {
        if (slot == nullptr) {
            auto made = make();
            slot = made.get();
            finish(*made);
            keep(std::move(made), slot, name);
        }
        return slot;
    }

    // Takes a freshly made object into the owner's care and points `slot` (the pointer its
    // getInstance() answers with) at it; it counts as made now.
    template <class T, class Deleter>
    static T* keep(std::unique_ptr<T, Deleter> object, T*& slot, const char* name);

    // Destroys the object `slot` points at, if the owner holds it (one class's destroyInstance).
    template <class T>
    static void destroy(T*& slot) {
        destroyHeld(static_cast<const void*>(&slot));
    }

    // Destroys every object, the last made first, and leaves each slot empty, so that the next
    // getInstance() makes a fresh one: the tests between cases, the simulator between sessions.
    // An object that a destructor makes again is destroyed in its turn.
    static void resetAll();

    // The names of the live objects, in the order they were made.
    static std::vector<std::string> liveNames();

    // One held object. Destroying it empties its slot first, so that a getInstance() from inside
    // the object's destructor makes a new object instead of reaching the dying one.
    class Held {
    public:
        Held(const void* slot, const char* name) : _slot(slot), _name(name) {}
        virtual ~Held() = default;
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        const void* slot() const { return _slot; }
        const char* name() const { return _name; }

    private:
        const void* _slot;
        const char* _name;
    };

private:
    template <class T, class Deleter>
    class HeldObject final : public Held {
    public:
        HeldObject(std::unique_ptr<T, Deleter> object, T*& slot, const char* name)
            : Held(&slot, name), _object(std::move(object)), _slot(slot) {
            _slot = _object.get();
        }
        ~HeldObject() override {
            if (_slot == _object.get()) _slot = nullptr;
            _object.reset();
        }

    private:
        std::unique_ptr<T, Deleter> _object;
        T*& _slot;
    };

    static void hold(std::unique_ptr<Held> held);
    static void destroyHeld(const void* slot);
};

template <class T, class Deleter>
T* GameObjects::keep(std::unique_ptr<T, Deleter> object, T*& slot, const char* name) {
    T* kept = object.get();
    hold(std::make_unique<HeldObject<T, Deleter>>(std::move(object), slot, name));
    return kept;
}
