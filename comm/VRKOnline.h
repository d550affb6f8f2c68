#pragma once
// The request builder of a connection (CVRKCommManager::GetClassOnline).
//
// Every builder has the form
//   CVRKMakeCommEx* Name(CVRKMakeCommEx* chain, QObject* window, args..., unsigned replyId)
// A null chain starts a new chain whose receive window is `window`; a chain
// given in gets one more item and `window` is ignored. The chain is then
// handed to WriteComm. A builder given unusable arguments (a null device, a
// count of 0, a text the controller cannot hold) still adds its item; the
// library does not send it and answers it with refusal 02 itself.

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class CObArray;
class CVRKCommManager;
class CVRKDeviceEntity;
class CVRKMakeCommEx;

class CVRKOnline {
 public:
  explicit CVRKOnline(CVRKCommManager* manager) : m_pManager(manager) {}

  // Queues the chain: flag 1 behind every queued chain, flag 0 ahead of the
  // queued flag-1 chains (behind the one being sent). 1 when queued; 0 for a
  // null chain or an unconnected manager, and the chain is deleted. No reply
  // arrives during the call.
  int WriteComm(CVRKMakeCommEx* chain, int flag);
  void MonitorStart(int on);
  void MonitorEnd() { MonitorStart(0); }

  CVRKMakeCommEx* ENQ(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  // kind 1 model code, 2 version text, 3 model name.
  CVRKMakeCommEx* ReadVersion(CVRKMakeCommEx* chain, QObject* window, int kind, unsigned replyId);
  CVRKMakeCommEx* ModeRead(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* ModeRun(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* ModeStop(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* ModePause(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* ModeDebug(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);

  CVRKMakeCommEx* ReadPassword(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  // The code as 16 decimal digits ("%016lu").
  CVRKMakeCommEx* WritePassword(CVRKMakeCommEx* chain, QObject* window, const QString& code, unsigned replyId);
  CVRKMakeCommEx* DeletePassword(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);

  // area "9" program, "2" parameters, "29" both.
  CVRKMakeCommEx* ClearProgram(CVRKMakeCommEx* chain, QObject* window, const QString& area, unsigned replyId);
  // "%02X" device codes, one after another; each names a group of the
  // connection's device map, whose words are cleared.
  CVRKMakeCommEx* ClearDevice(CVRKMakeCommEx* chain, QObject* window, const QString& codes, unsigned replyId);

  CVRKMakeCommEx* ReadProgramCRC(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* WriteProjectID(CVRKMakeCommEx* chain, QObject* window, int projectId, unsigned replyId);
  CVRKMakeCommEx* ReadMoudule(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);

  // ---- Device values ----
  CVRKMakeCommEx* ReadWordDeviceValue(CVRKMakeCommEx* chain, QObject* window, CVRKDeviceEntity* device, int count,
                                      unsigned replyId);
  // The low 16 bits of each of the first `count` values are written.
  CVRKMakeCommEx* WriteWordDeviceValue(CVRKMakeCommEx* chain, QObject* window, CVRKDeviceEntity* device, int count,
                                       const std::vector<quint32>& values, unsigned replyId);
  CVRKMakeCommEx* WriteWordDeviceValue(CVRKMakeCommEx* chain, QObject* window, CVRKDeviceEntity* device, int count,
                                       quint32 value, unsigned replyId);
  // One character "0" or "1" per bit, from the device on.
  CVRKMakeCommEx* WriteBitDeviceValue(CVRKMakeCommEx* chain, QObject* window, CVRKDeviceEntity* device, int count,
                                      const QString& bits, unsigned replyId);
  // The library's own monitor read (code 65) of direct word addresses.
  CVRKMakeCommEx* MonitorRead(CVRKMakeCommEx* chain, QObject* window, const std::vector<int>& addresses,
                              unsigned replyId);

  // ---- Online edit (texts travel as the caller made them) ----
  // The instructions' download texts, numbered from `from`; the steps of
  // each come from the connection's instruction catalogue.
  CVRKMakeCommEx* ProgramPatch(CVRKMakeCommEx* chain, QObject* window, int from, int to, const QStringList& texts,
                               unsigned replyId);
  // Device entities with their variable names and comments.
  CVRKMakeCommEx* InsertVariable(CVRKMakeCommEx* chain, QObject* window, const CObArray* devices, unsigned replyId);
  CVRKMakeCommEx* DeleteVariable(CVRKMakeCommEx* chain, QObject* window, const CObArray* devices, unsigned replyId);
  CVRKMakeCommEx* EditVariable(CVRKMakeCommEx* chain, QObject* window, const CObArray* devices, unsigned replyId);
  CVRKMakeCommEx* InsertLabel(CVRKMakeCommEx* chain, QObject* window, const QStringList& texts, unsigned replyId);
  CVRKMakeCommEx* EditLabel(CVRKMakeCommEx* chain, QObject* window, const QStringList& texts, unsigned replyId);
  CVRKMakeCommEx* DeleteLabel(CVRKMakeCommEx* chain, QObject* window, int from, int to, unsigned replyId);
  CVRKMakeCommEx* InsertRungComment(CVRKMakeCommEx* chain, QObject* window, const QStringList& texts,
                                    unsigned replyId);
  CVRKMakeCommEx* EditRungComment(CVRKMakeCommEx* chain, QObject* window, const QStringList& texts, unsigned replyId);
  CVRKMakeCommEx* DeleteRungComment(CVRKMakeCommEx* chain, QObject* window, int fromStep, int fromSeq, int toStep,
                                    int toSeq, unsigned replyId);
  CVRKMakeCommEx* InsertLineComment(CVRKMakeCommEx* chain, QObject* window, const QStringList& texts,
                                    unsigned replyId);
  CVRKMakeCommEx* DeleteLineComment(CVRKMakeCommEx* chain, QObject* window, int from, int to, unsigned replyId);

  // ---- Debug runs ----
  CVRKMakeCommEx* GoStartEnd(CVRKMakeCommEx* chain, QObject* window, int from, int to, unsigned replyId);
  CVRKMakeCommEx* GoStart(CVRKMakeCommEx* chain, QObject* window, int step, unsigned replyId);
  CVRKMakeCommEx* Go(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* StepGo(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* GoEnd(CVRKMakeCommEx* chain, QObject* window, int step, unsigned replyId);
  CVRKMakeCommEx* GoExitFunc(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* ScanGo(CVRKMakeCommEx* chain, QObject* window, int count, unsigned replyId);
  CVRKMakeCommEx* Stop(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* Go1Scan(CVRKMakeCommEx* chain, QObject* window, int step, unsigned replyId);

  // ---- Breaks ----
  CVRKMakeCommEx* SetBreakPointStep(CVRKMakeCommEx* chain, QObject* window, int step, unsigned replyId);
  CVRKMakeCommEx* ResetBreakPointStep(CVRKMakeCommEx* chain, QObject* window, int step, unsigned replyId);
  // Break-point records (CVRKBreakPointInfo) ...
  CVRKMakeCommEx* SetBreakPointBitDevice(CVRKMakeCommEx* chain, QObject* window, const CObArray* records,
                                         unsigned replyId);
  // ... or device entities with one condition for all.
  CVRKMakeCommEx* SetBreakPointBitDevice(CVRKMakeCommEx* chain, QObject* window, const CObArray* devices, int on,
                                         unsigned replyId);
  CVRKMakeCommEx* SetBreakPointWordDevice(CVRKMakeCommEx* chain, QObject* window, const CObArray* records,
                                          unsigned replyId);
  CVRKMakeCommEx* SetBreakPointWordDevice(CVRKMakeCommEx* chain, QObject* window, const CObArray* devices,
                                          quint32 value, unsigned replyId);
  CVRKMakeCommEx* ReadBreakPointBitDevice(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  CVRKMakeCommEx* ReadBreakPointWordDevice(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);
  // kind 1 bit breaks, 2 word breaks.
  CVRKMakeCommEx* ClearAllDeviceBreakPoint(CVRKMakeCommEx* chain, QObject* window, int kind, unsigned replyId);

  // ---- Forced I/O ----
  // The forced-I/O text: "%02X" count, then per entry the device code, its
  // break-point address text and the state digit.
  CVRKMakeCommEx* SetEffectIO(CVRKMakeCommEx* chain, QObject* window, const QString& text, unsigned replyId);
  CVRKMakeCommEx* ReadEffectIO(CVRKMakeCommEx* chain, QObject* window, unsigned replyId);

 private:
  CVRKMakeCommEx* Add(CVRKMakeCommEx* chain, QObject* window, int code, const QByteArray& payload, bool ok,
                      const QString& args, unsigned replyId);
  CVRKMakeCommEx* Simple(CVRKMakeCommEx* chain, QObject* window, int code, unsigned replyId);
  CVRKMakeCommEx* Texts(CVRKMakeCommEx* chain, QObject* window, int code, const QStringList& texts, unsigned replyId);
  CVRKMakeCommEx* Variables(CVRKMakeCommEx* chain, QObject* window, int code, const CObArray* devices,
                            unsigned replyId);
  CVRKMakeCommEx* DeviceBreaks(CVRKMakeCommEx* chain, QObject* window, int code, const CObArray* items,
                               bool records, quint32 value, unsigned replyId);

  CVRKCommManager* m_pManager;
};
