#pragma once

#include <functional>

namespace engine {

class Node;

// A template builds the components and children of a freshly created node. Scene::Instantiate
// creates the node, runs the template on it, and only then wakes the new components, so a
// component's Awake already sees the whole tree it belongs to.
using Template = std::function<void(Node& root)>;

}  // namespace engine
