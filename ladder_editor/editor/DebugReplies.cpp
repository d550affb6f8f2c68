/*
 * Reads the outcome of debug requests out of the request object and turns it into container state
 * and main-window messages. The reply checks look at no answer when the request is null or did not
 * complete. Accepting a debug run rests on the acknowledgement check, so without an
 * acknowledgement the container, the output bar and the views stay as they were.
 */
#include "ladder_editor/editor/DebugReplies.h"

#include <QString>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_traits.h"

namespace kv {

namespace {

constexpr int kReplyStopReportCode = 90;
constexpr int kReplyAcknowledgeCode = 6;

// The hex digits at text[at, at + n) as a number; -1 unless all are hex digits.
int ReplyHexField(const QString& text, qsizetype at, int n) {
  // A field that runs past the end is refused whole, so a cut-off frame gives -1 and not a shorter
  // number. "1A" gives 1, then 1 * 16 + 10 = 26.
  if (at + n > text.size()) return -1;
  int value = 0;
  for (int k = 0; k < n; ++k) {
    const char16_t c = text[at + k].unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

int AnalyseDebugReply(const CVRKMakeCommEx* request) {
  if (request == nullptr || request->IsSendedPackitOK() == 0) return 0;
  for (int i = 0; i < request->GetCommDataSize(); ++i) {
    const CVRKCommData* item = request->GetCommData(i);
    if (item == nullptr) continue;
    for (const QString& answer : item->GetRecvDataArray()) {
      CVRKCommAnal anal;
      // An answer that does not analyse ends the run with 0, but stop reports found before it have
      // already gone to the main window.
      if (anal.Anal(answer) < 1) return 0;
      if (anal.GetAnalCode() == kReplyStopReportCode) {
        QString text = answer;
        sendToMain<wm::UM_ANALYSE_DEBUG_ANSWER>(0xFFFF, &text);
      }
    }
  }
  return 1;
}

int IsAcknowledgedReply(const CVRKMakeCommEx* request) {
  if (request == nullptr || request->IsSendedPackitOK() == 0) return 0;
  CVRKCommAnal anal;
  return anal.Anal(request) >= 1 && anal.GetAnalCode() == kReplyAcknowledgeCode ? 1 : 0;
}

std::vector<int> SentBreakSteps(const CVRKMakeCommEx* request) {
  std::vector<int> steps;
  QString frame;
  if (request == nullptr || request->GetSendBuffer(0, frame) == 0) return steps;
  // A count of "02" reads the steps at characters 10 and 14. An unreadable count is -1, so the
  // loop does not run and the list stays empty.
  const int count = ReplyHexField(frame, 8, 2);
  for (int i = 0; i < count; ++i) {
    const int step = ReplyHexField(frame, 10 + 4 * static_cast<qsizetype>(i), 4);
    if (step < 0) break;
    steps.push_back(step);
  }
  return steps;
}

void WriteDebugOutput(const QString& line) {
  QString text = line;
  sendToMain<wm::UM_OUTPUT_TEXT>({}, &text);
}

void RepaintProjectViews() { sendToMain<wm::UM_REPAINT_PROJECT_VIEWS>(); }

int AcceptDebugRunReply(CVRKLadderEntityContainer* container, const CVRKMakeCommEx* request) {
  if (container == nullptr || IsAcknowledgedReply(request) == 0) return 0;
  container->Comm_SetDebugPLCRunF5(1);
  // The cursor's cell is fetched and its break mark removed before the debug step number is set to
  // -1; keep this order, as the cell is looked up through the container's debug state.
  if (CDiagramEntity* cursor = container->GetDebugCursorEntity()) cursor->SetCurBreak(0);
  container->SetiItemDebugStepNo(-1);
  WriteDebugOutput(QStringLiteral("The debug run has been starting."));
  RepaintProjectViews();
  return 1;
}

}  // namespace kv
