// Creates the persistent objects that live for the whole run, in their fixed order,
// each as a root object kept across scene loads: the front canvas, the cloud services,
// the master data, the playing-time recorder, the audio manager and the sprite atlases.
#pragma once

#include <string>
#include <vector>

namespace quorbit {

class EssentialObjectHolder {
public:
    static void InstantiateEssentialObjects();
    // Names of the objects created by the last call, in creation order.
    static const std::vector<std::string>& CreationOrder();
};

}  // namespace quorbit
