#pragma once
// A request chain of the communication library and its items.
//
// A chain is made by the first CVRKOnline builder, grows with every later
// builder given the chain, and is handed to CVRKOnline::WriteComm. When it is
// finished the library delivers it once to the window bound to the
// connection (UM_COMM_REPLY or UM_COMM_ERROR, lParam the chain); the handler
// that accepts the message owns the chain and deletes it.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"

// One request of a chain: its code, its reply id, what was sent and what
// came back.
class CVRKCommData : public CObject {
 public:
  CVRKCommData(int code, int replyId, QByteArray payload, QString callText);

  // The request code in the low 16 bits, the reply id in the high 16.
  quint32 GetwParam() const;
  int GetRequestCode() const { return m_nCode; }
  int GetReplyID() const { return m_nReplyID; }
  // The answer frames, in order (empty before an answer arrived).
  const QStringList& GetRecvDataArray() const { return m_arrayRecv; }
  // The builder's name and arguments as text, e.g. "SetBreakPointStep(18)".
  QString GetCallText() const { return m_strCallText; }
  // The frame sent for this item; 0 when it was not sent.
  int GetSendBuffer(QString& text) const;

  // ---- Filled by the library (and by test doubles standing in for it) ----
  const QByteArray& payload() const { return m_payload; }
  // A request whose arguments are unusable is not sent; it is answered
  // with refusal 02 by the library itself.
  bool isBadArgument() const { return m_bBadArgument; }
  void setBadArgument() { m_bBadArgument = true; }
  void setSent(const QString& frame) {
    m_strSent = frame;
    m_bSent = true;
  }
  void setRecvDataArray(const QStringList& answers) { m_arrayRecv = answers; }
  void appendRecvData(const QString& answer) { m_arrayRecv.append(answer); }

 private:
  int m_nCode;
  int m_nReplyID;
  QByteArray m_payload;
  QString m_strCallText;
  QString m_strSent;
  bool m_bSent = false;
  bool m_bBadArgument = false;
  QStringList m_arrayRecv;
};

class CVRKMakeCommEx : public CObject {
 public:
  explicit CVRKMakeCommEx(QObject* receiveWindow);
  ~CVRKMakeCommEx() override;
  CVRKMakeCommEx(const CVRKMakeCommEx&) = delete;
  CVRKMakeCommEx& operator=(const CVRKMakeCommEx&) = delete;

  // 0 when the chain could not be sent at all (no link, link lost, error).
  int IsSendedPackitOK() const { return m_bSended; }
  int GetCommDataSize() const { return static_cast<int>(m_items.size()); }
  // Null outside the chain.
  CVRKCommData* GetCommData(int index) const;
  // The window named by the chain's first builder; null when it has none
  // or it was destroyed since.
  QObject* GetReceiveWindow() const { return m_pReceiveWindow.data(); }
  // The reply id of item 0; 0 for an empty chain.
  int GetFirstReplyID() const;
  // The frame sent for item i: 0 when the item is out of range or was not sent.
  int GetSendBuffer(int index, QString& text) const;

  // ---- Used by the library ----
  void Add(std::unique_ptr<CVRKCommData> item);
  void SetSendedPackitOK(int ok) { m_bSended = ok ? 1 : 0; }

 private:
  QPointer<QObject> m_pReceiveWindow;
  std::vector<std::unique_ptr<CVRKCommData>> m_items;
  int m_bSended = 0;
};

// ---- How a finished chain travels ----
// Its handler owns the chain. UM_COMM_REPLY carries the request code of
// item 0, UM_COMM_ERROR the error; the main frame forwards a reply to the
// window that asked under the chain's first reply id (kv::ChainReply, the
// number given at run time), with the same code.
#include "platform/message_traits.h"

namespace kv {
struct ChainReply {};
}  // namespace kv

template <> struct kv::MessageTraits<kv::wm::UM_COMM_REPLY> : kv::MessageTypes<int, CVRKMakeCommEx*> {};
template <> struct kv::MessageTraits<kv::wm::UM_COMM_ERROR> : kv::MessageTypes<int, CVRKMakeCommEx*> {};
template <> struct kv::MessageTraits<kv::ChainReply> : kv::MessageTypes<int, CVRKMakeCommEx*> {};
// The reply ids the editors and dialogs give their chains come back so.
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_ONLINE_EDIT> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_SET_STEP_BREAK> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_RESET_STEP_BREAK> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_DEBUG_RUN> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_DEBUG_STOP> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_DEBUG_STEP> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_DEBUG_RANGE> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_DEBUG_EXIT_FUNC> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_DEBUG_SCAN> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_WRITE_BIT> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_WRITE_WORD> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_SET_BIT_BREAKS> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_SET_WORD_BREAKS> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_READ_BIT_BREAKS> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_READ_WORD_BREAKS> : kv::MessageTraits<kv::ChainReply> {};
template <> struct kv::MessageTraits<kv::wm::UM_REPLY_TRIGGER_WRITE> : kv::MessageTraits<kv::ChainReply> {};
