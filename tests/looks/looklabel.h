#pragma once

#include <string>

// "c/n <caption> (<name>)" for look n of category c: the caption the program
// shows under the look (from its caption tables) and the look's own name,
// so a failing check names the look as a user and a developer know it.
std::string lookLabel(int category, int look);
