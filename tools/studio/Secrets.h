#pragma once
// Passwords for the demo's accounts, drawn from the system's random source at demo
// time so no password is ever part of the code.
#include <string>

namespace quorvi::studio {

// Letters and digits only, so it survives INI files and fixed record fields.
std::string RandomPassword(size_t length = 20);

} // namespace quorvi::studio
