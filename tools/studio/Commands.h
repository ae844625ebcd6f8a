#pragma once
// The commands of quorvi-studio. Each takes the arguments after its name, writes what
// it reports to `out` and throws ToolError (bad input) or another exception (a failed
// read or write); nothing is left half-written either way.
#include <ostream>
#include <string>
#include <vector>

namespace quorvi::studio {

using Args = std::vector<std::string>;

void IdentityCommand(const Args& args, std::ostream& out);
void ServiceCommand(const Args& args, std::ostream& out);
void PriceListCommand(const Args& args, std::ostream& out);
void DescriptorCommand(const Args& args, std::ostream& out);
void DemoCommand(const Args& args, std::ostream& out);
void SetServerCommand(const Args& args, std::ostream& out);
void DumpCommand(const Args& args, std::ostream& out);
void OrderCommand(const Args& args, std::ostream& out);
void ActivateCommand(const Args& args, std::ostream& out);

// Runs argv[1..] as a command; returns the process exit code (0 done, 1 failed, 2 usage)
// and prints errors to `err`.
int RunStudioCommand(const Args& argv, std::ostream& out, std::ostream& err);

} // namespace quorvi::studio
