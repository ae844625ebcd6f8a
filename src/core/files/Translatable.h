#pragma once
// Marks a text of core that a window shows: core keeps the Italian text, lupdate
// extracts it under its context (the build aliases QT_TRANSLATE_NOOP to this macro), and
// the window translates it with QCoreApplication::translate(context, text). Where the
// same text also goes to the studio (mails, order files), core uses it as it is.
#define QUORVI_TR_NOOP(context, text) text
