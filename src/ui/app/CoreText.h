#pragma once
// Core's texts as a window shows them: core marks its fixed texts with QUORVI_TR_NOOP
// in the context "Core" and keeps them Italian; a window passes any text it gets from
// core through here, and a text the catalogue holds comes out in the windows' language.
// A text core composed (with a name or a number in it) passes unchanged.
#include <QString>

#include <initializer_list>
#include <string>

namespace quorvi::ui {

inline constexpr const char* kCoreTextContext = "Core";

QString CoreText(const char* text);
QString CoreText(const std::string& text);
// A pattern of core's (orders::texts::FormatText) translated, each "%s" in turn
// replaced by the next of `args`.
QString CoreText(const char* pattern, std::initializer_list<QString> args);
// `message` and, in a paragraph of its own, core's advice (net::MailFailureAdvice),
// both in the windows' language.
QString WithAdvice(const QString& message, const std::string& advice);

} // namespace quorvi::ui
