#pragma once
// Hands an error text to the user-interface thread from anywhere (any thread,
// the fault report too): the error post box shows it in the error window at
// its next tick. Without a post box the text is dropped.
#include <string>

namespace zuf {

void postErrorText(const std::string &text);

} // namespace zuf
