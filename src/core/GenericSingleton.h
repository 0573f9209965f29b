// Base of the plain-class singletons (the scene loader, the advert manager, the text
// table, the game clock): the instance is made on first use with T's parameterless
// constructor and is never replaced or destroyed.
#pragma once

namespace quorbit {

template <class T>
class GenericSingleton {
public:
    static T& Instance() {
        // Deliberately never destroyed: other objects may still reach it during exit.
        static T* const instance = new T();
        return *instance;
    }

    GenericSingleton(const GenericSingleton&) = delete;
    GenericSingleton& operator=(const GenericSingleton&) = delete;

protected:
    GenericSingleton() = default;
    ~GenericSingleton() = default;
};

}  // namespace quorbit
