/*
 * Implements a request chain and its items. The chain owns its items in the order they were added,
 * and lookups by index go through one bounds check.
 */
#include "comm/VRKCommData.h"

CVRKCommData::CVRKCommData(int code, int replyId, QByteArray payload, QString callText)
    : m_nCode(code), m_nReplyID(replyId), m_payload(std::move(payload)), m_strCallText(std::move(callText)) {}

// Code 18 with reply id 1064 gives 0x04280012. The mask keeps a negative code from spilling into
// the reply id.
quint32 CVRKCommData::GetwParam() const {
  return (static_cast<quint32>(m_nCode) & 0xFFFFu) | (static_cast<quint32>(m_nReplyID) << 16);
}

int CVRKCommData::GetSendBuffer(QString& text) const {
  if (!m_bSent) return 0;
  text = m_strSent;
  return 1;
}

CVRKMakeCommEx::CVRKMakeCommEx(QObject* receiveWindow) : m_pReceiveWindow(receiveWindow) {}

CVRKMakeCommEx::~CVRKMakeCommEx() = default;

CVRKCommData* CVRKMakeCommEx::GetCommData(int index) const {
  if (index < 0 || index >= GetCommDataSize()) return nullptr;
  return m_items[static_cast<std::size_t>(index)].get();
}

int CVRKMakeCommEx::GetFirstReplyID() const { return m_items.empty() ? 0 : m_items.front()->GetReplyID(); }

int CVRKMakeCommEx::GetSendBuffer(int index, QString& text) const {
  const CVRKCommData* item = GetCommData(index);
  return item != nullptr ? item->GetSendBuffer(text) : 0;
}

void CVRKMakeCommEx::Add(std::unique_ptr<CVRKCommData> item) {
  // Dropping null here lets GetFirstReplyID dereference the front item unchecked.
  if (item) m_items.push_back(std::move(item));
}
