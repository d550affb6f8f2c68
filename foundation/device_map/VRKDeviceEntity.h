#pragma once
// One addressable device of the controller: a word, or one bit of a word.
// Entities are made by their group the first time they are looked up and
// live until the device map is deleted, so callers may keep the pointers
// they get from the map. Never create one yourself.

#include <QString>

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;
class CVRKDeviceGroup;

class CVRKDeviceEntity : public CObject {
 public:
  CVRKDeviceEntity(CVRKDeviceContainer* deviceMap, CVRKDeviceGroup* group);
  ~CVRKDeviceEntity() override;
  CVRKDeviceEntity(const CVRKDeviceEntity&) = delete;
  CVRKDeviceEntity& operator=(const CVRKDeviceEntity&) = delete;

  // Fills code, addresses, name and direct address; returns 1.
  int Create(int isBit, int word, int bit);

  // The bit entity of a word entity, made on first use; null for a bit
  // number outside the word's slots and for a bit entity.
  CVRKDeviceEntity* GetBitDeviceEntity(int bit);

  int GetCode() const { return m_nCode; }
  int GetAddr() const { return m_nAddr; }
  int GetWordAddr() const { return m_nWord; }
  int GetBitAddr() const { return m_nBit; }
  void GetDeviceAddr(int& word, int& bit) const {
    word = m_nWord;
    bit = m_nBit;
  }
  QString GetName() const { return m_strName; }
  QString GetSymbol() const;
  CVRKDeviceGroup* GetDeviceGroup() const { return m_pGroup; }
  CVRKDeviceContainer* GetOrvane() const { return m_pDeviceMap; }
  int GetDirectAddr() const { return m_nDirectAddr; }
  int GetUWAddr() const { return m_nUWAddr; }
  int GetUBAddr() const { return m_nUBAddr; }
  CVRKDeviceEntity* GetWordDeviceEntity() const { return m_pWordEntity; }
  CVRKDeviceEntity* GetLinkDeviceEntity() const { return m_pLinkEntity; }
  CVRKDeviceEntity* GetRealDeviceEntity() const { return m_pRealEntity; }
  int GetSpecialDeviceEntity() const { return m_bSpecial; }
  int IsBitDevice() const { return m_bBitDevice; }
  int IsGPDevice() const { return m_bGPDevice; }
  int IsUWUBDeviceEntity() const { return m_bGPDevice ? 1 : 0; }
  // 1 when the group's word symbol is exactly "T" or "C".
  int IsTimerCountDeviceEntity() const;
  // 1 when the code is the map's virtual bit or virtual word device code.
  int IsVirtualDeviceEntity() const;
  // Number of bit slots of a word entity (0 for a bit entity).
  int GetBitSlotCount() const { return static_cast<int>(m_arrayBitEntity.size()); }

  // A UW/UB entity with a link device shows and sets the link's texts.
  QString GetVariable() const;
  QString GetComment() const;
  void SetVariable(const QString& variable);
  void SetComment(const QString& comment);

  void SetName(const QString& name) { m_strName = name; }
  void SetCode(int code) { m_nCode = code; }
  void SetAddr(int addr) { m_nAddr = addr; }
  void SetBitDevice(int isBit) { m_bBitDevice = isBit; }
  void SetWordDeviceEntity(CVRKDeviceEntity* entity) { m_pWordEntity = entity; }
  void SetLinkDeviceEntity(CVRKDeviceEntity* entity) { m_pLinkEntity = entity; }
  void SetRealDeviceEntity(CVRKDeviceEntity* entity) { m_pRealEntity = entity; }
  void SetSpecialDeviceEntity(int special) { m_bSpecial = special; }

  // Finds and stores the UW/UB twin (real device for a UW/UB entity).
  void MakeLinkDeviceEntity();
  // The device this one points at when used as a pointer (its code, its
  // current value as linear address); null when the map has none.
  CVRKDeviceEntity* GetPointerDeviceEntity();

  // Current value from the map's value image.
  quint32 GetCurrValue() const;
  quint32 GetCurrDValue() const;
  // Present-value text: "ON"/"OFF" for bits; radix -10 signed, 10 unsigned
  // decimal; otherwise type 2 "H%08X", type 1 "H%04X", other types empty.
  QString GetCurrValue(int radix, int type, int unused) const;
  void SetCurrValue(unsigned long value);

  // Text codes under which the device travels to the controller.
  QString GetDownloadCode(int pointer, int indexed);
  // Appends the text GetDownloadCode gives, without keeping it.
  void AppendDownloadCode(QString& out, int pointer, int indexed) const;
  // Whether the text holds that text from `at` on (`at` then moves past
  // it), found without making it.
  bool MatchDownloadCode(QStringView text, qsizetype& at, int pointer, int indexed) const;
  QString GetDownloadCodeVarAdd();
  QString GetDownloadCodeVarDel();
  QString GetDownloadCodeBreakPoint() const;
  QString GetDirectMonitorCode() const;
  // The last text built by GetDownloadCode.
  QString GetLastDownloadCode() const { return m_strDownloadCode; }

 private:
  int IsWideSeries() const;
  // The download code piece by piece into the sink (CVRKHexaConv's writer
  // or matcher); false once the sink refuses a piece.
  template <typename Sink>
  bool EmitDownloadCode(Sink& sink, int pointer, int indexed) const;
  // Follows the chain of real devices of a virtual entity to its end.
  const CVRKDeviceEntity* ValueSource() const;

  CVRKDeviceContainer* m_pDeviceMap;
  CVRKDeviceGroup* m_pGroup;
  int m_nCode = -1;
  int m_nAddr = 0;
  int m_nWord = 0;
  int m_nBit = 0;
  QString m_strName;
  QString m_strVariable;
  QString m_strComment;
  int m_bBitDevice = 0;
  CVRKDeviceEntity* m_pWordEntity = nullptr;
  std::vector<std::unique_ptr<CVRKDeviceEntity>> m_arrayBitEntity;
  int m_bSpecial = 0;
  int m_nUWAddr = 0;
  int m_nUBAddr = 0;
  int m_nDirectAddr = 0;
  int m_bGPDevice = 0;
  QString m_strDownloadCode;
  CVRKDeviceEntity* m_pRealEntity = nullptr;
  CVRKDeviceEntity* m_pLinkEntity = nullptr;
};

// Messages about a project's devices, to the main window.
#include "platform/message_traits.h"

// wParam the device's name, lParam its kind; answers the active project's device of that name.
template <> struct kv::MessageTraits<kv::wm::UM_FIND_DEVICE> : kv::MessageTypes<const QString*, int, CVRKDeviceEntity*> {};
// wParam the project id, lParam the variable added or removed.
template <> struct kv::MessageTraits<kv::wm::UM_VARIABLE_ADDED> : kv::MessageTypes<int, CVRKDeviceEntity*, int> {};
template <> struct kv::MessageTraits<kv::wm::UM_VARIABLE_REMOVED> : kv::MessageTypes<int, CVRKDeviceEntity*, int> {};
