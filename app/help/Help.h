// The language help as the window uses it: the text shipped in the program's resources, the
// entry for a word of a program (F1) and for a fault, and each fault's one-sentence
// explanation, to stand after the fault's own text.
#pragma once

#include <QString>

#include "app/help/HelpText.h"
#include "app/look/Theme.h"
#include "interpreter/Check.h"
#include "interpreter/Host.h"

namespace app {

// Read from the resources once; its Errors are empty (the build checks the text).
const help::Document& LanguageHelp();
// The whole help as HTML, in the theme's colours.
QString LanguageHelpHtml(const Theme& theme);

// F1: the anchor of the entry for what stands at `cursor` (a QTextCursor position) of the
// editor's `text`, or empty between words.
QString HelpAnchorAt(const QString& text, int cursor);

// A fault's entry ("E13", "R2"); the list of faults for a fault that is neither the
// interpreter's nor a run-time error of ours.
QString FaultAnchor(const ruscript::RunFault& fault);
QString FaultAnchor(ruscript::ErrorCode code);
QString FaultAnchor(rtl::RtlError error);

// The entry on the trap that a warning of the check speaks of.
QString WarningAnchor(ruscript::WarningKind kind);

// "О программе": the program's version and what it is for, in a box.
void ShowAbout();

// What the fault means, in one sentence; empty for a fault without an entry.
QString FaultExplanation(const ruscript::RunFault& fault);
QString FaultExplanation(ruscript::ErrorCode code);
QString FaultExplanation(rtl::RtlError error);

} // namespace app
