#pragma once
// What the ladder and instruction-list editors read from the replies to
// their debug requests. Plain functions: they use no editor state.

#include <vector>

class CVRKLadderEntityContainer;
class CVRKMakeCommEx;
class QString;

namespace kv {

// 0 when the request did not complete, or when an answer of any item does
// not analyse; every answer with the stop report's code (90) goes to the
// main window as UM_ANALYSE_DEBUG_ANSWER (wParam 0xFFFF, lParam a QString*
// valid during the call). Otherwise 1.
int AnalyseDebugReply(const CVRKMakeCommEx* request);

// 1 when the request completed and its first answer is an acknowledgement.
int IsAcknowledgedReply(const CVRKMakeCommEx* request);

// The break steps of the frame sent for item 0: two hex digits of count at
// character 8, step i as four hex digits at character 10 + 4i. Only whole
// steps the frame holds are read; an unreadable count or step ends the list.
std::vector<int> SentBreakSteps(const CVRKMakeCommEx* request);

// One line to the main window's output bar.
void WriteDebugOutput(const QString& line);

// Asks the main window to repaint every view of the project.
void RepaintProjectViews();

// The answer to a debug run (F5): when the controller acknowledged it, the
// container shows the program running (no break at the cursor, no debug
// step), the output bar says so and the views repaint. 1 when acknowledged.
int AcceptDebugRunReply(CVRKLadderEntityContainer* container, const CVRKMakeCommEx* request);

}  // namespace kv
