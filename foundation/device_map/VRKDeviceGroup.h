#pragma once
// One device kind (memory area) of a controller type: its word and bit
// symbols and device codes, the shape of its address text, its address range
// and where its words sit in the general-purpose UW/UB space and in the
// current-value image. The device map creates one per device definition; the
// group turns address text into word and bit numbers and creates its device
// entities the first time they are looked up.

#include <QString>

#include <memory>
#include <unordered_map>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CXMLDeviceInfo;

class CVRKDeviceGroup : public CObject {
 public:
  explicit CVRKDeviceGroup(CVRKDeviceContainer* deviceMap);
  ~CVRKDeviceGroup() override;
  CVRKDeviceGroup(const CVRKDeviceGroup&) = delete;
  CVRKDeviceGroup& operator=(const CVRKDeviceGroup&) = delete;

  // Fills the group from one device definition. Returns 1 when both range
  // ends parse; otherwise 0 and the group keeps an empty range, so every
  // lookup in it fails.
  int Create(int wordUsed, int wordCode, const QString& wordSymbol, int bitUsed, int bitCode,
             const QString& bitSymbol, int gpdevice, int tcDevice, int showUsedDevice,
             const QString& usedDeviceName, const QString& comment, int highLen, int highMath, int lowLen,
             int lowMath, const QString& dotSymbol, const QString& startAddr, const QString& endAddr,
             int startUWAddr, int endUWAddr, int startUBAddr, int endUBAddr, int directWordAddr, int directBitAddr,
             int changeUBUW, int showMonitorSType);
  // The same from a definition record ("plcdevice" is not used).
  int Create(const CXMLDeviceInfo& definition);

  int GetWordCode() const { return m_nWordCode; }
  int GetBitCode() const { return m_nBitCode; }
  QString GetWordSymbol() const { return m_strWordSymbol; }
  int GetWordSymbolLen() const { return m_nWordSymbolLen; }
  QString GetBitSymbol() const { return m_strBitSymbol; }
  int GetBitSymbolLen() const { return m_nBitSymbolLen; }
  QString GetUsedDeviceName() const { return m_strUsedDeviceName; }
  QString GetCommnt() const { return m_strComment; }
  int GetDiecrtAddr() const { return m_nDirectAddr; }
  int GetFixedUWAddr() const { return m_nFixedUWAddr; }
  int GetHighLen() const { return m_nHighLen; }
  int GetHighMath() const { return m_nHighMath; }
  int GetLowLen() const { return m_nLowLen; }
  int GetLowMath() const { return m_nLowMath; }
  QString GetDotSymbol() const { return m_strDotSymbol; }
  int GetDotSymbolLen() const { return m_nDotSymbolLen; }
  int GetTotalLen() const { return m_nTotalLen; }
  int GetStartAddr() const { return m_nStartAddr; }
  int GetEndAddr() const { return m_nEndAddr; }
  int GetStartWordAddr() const { return m_nStartWordAddr; }
  int GetEndWordAddr() const { return m_nEndWordAddr; }
  int GetStartUWAddr() const { return m_nStartUWAddr; }
  int GetEndUWAddr() const { return m_nEndUWAddr; }
  int GetStartUBAddr() const { return m_nStartUBAddr; }
  int GetEndUBAddr() const { return m_nEndUBAddr; }
  int GetDirectWordAddr() const { return m_nDirectWordAddr; }
  int GetDirectBitAddr() const { return m_nDirectBitAddr; }
  int GetMulHigh() const { return m_nMulHigh; }
  int GetMulLow() const { return m_nMulLow; }
  int IsUseWord() const { return m_bWordUsed; }
  int IsUseBit() const { return m_bBitUsed; }
  int IsGPDevice() const { return m_bGPDevice; }
  int IsTCDevice() const { return m_bTCDevice; }
  int IsShowUsedDevice() const { return m_bShowUsedDevice; }
  int IsNotChangedUBUW() const { return m_bChangeUBUW; }
  int IsShowMonitorValueSType() const { return m_bShowMonitorSType; }

  // Number of word slots (end word + 1; 0 for a group without a range).
  int GetEntitySlotCount() const { return m_nSlotCount; }

  // 1 when the code is the group's word or bit code (the second argument is
  // not used). A negative code never matches.
  int IsThisGroup(int code, int unused) const;
  // 1 when the name is longer than the symbol of the asked kind, the group
  // uses that kind and the name starts with the symbol (any case).
  int IsThisGroup(const QString& name, int isBit) const;

  // Entity by device code and linear address (word number for the word code).
  CVRKDeviceEntity* GetDeviceEntity(int code, int address);
  // Entity by word number (the code is not used); with isBit its bit entity.
  CVRKDeviceEntity* GetDeviceEntity(int code, int word, int bit, int isBit);
  // Entity by device name; a name of this group whose address does not parse
  // or lies outside the range records error 80 in the map.
  CVRKDeviceEntity* GetDeviceEntity(const QString& name, int isBit);

  // The current-value image word at word + the direct word offset; with
  // isDouble the next image word is the high half.
  quint32 GetDeviceMonitorValue(int word, int isDouble) const;

  // Entity named by the address field of an uploaded operand: 9 ASCII hex
  // characters for series 138, 5 for the others. The text ends at its first
  // zero byte; a text shorter than the field gives null.
  CVRKDeviceEntity* AnalUploadCode(int code, const char* data);
  // The same for a text of known length.
  CVRKDeviceEntity* AnalUploadCode(int code, const char* data, int length);

 private:
  int IsAvailableAddr(QString address, int isBit);
  int IsAvailableWordAddr(QString address);
  int GetRealAddr(const QString& address, int isBit);
  int ReadDigits(const QString& digits, int radix, int& value) const;
  // The word entity of a slot, created (stored, then linked) when missing.
  CVRKDeviceEntity* GetWordEntity(int word);

  CVRKDeviceContainer* m_pDeviceMap;
  std::unordered_map<int, std::unique_ptr<CVRKDeviceEntity>> m_arrayEntity;
  int m_nSlotCount = 0;

  int m_nWordCode = -1;
  int m_nBitCode = -1;
  QString m_strBitSymbol;
  int m_nBitSymbolLen = 0;
  QString m_strWordSymbol;
  int m_nWordSymbolLen = 0;
  QString m_strUsedDeviceName;
  QString m_strComment;
  int m_nDirectAddr = -1;
  int m_nFixedUWAddr = -1;
  int m_nHighLen = 0;
  QString m_strDotSymbol;
  int m_nLowLen = 0;
  int m_nDotSymbolLen = 0;
  int m_nTotalLen = 0;
  int m_nHighMath = 10;
  int m_nLowMath = 10;
  int m_nStartAddr = 0;
  int m_nEndAddr = -1;
  int m_nStartWordAddr = 0;
  int m_nEndWordAddr = -1;
  int m_bChangeUBUW = 0;
  int m_bShowMonitorSType = 0;
  int m_bBitUsed = 0;
  int m_bWordUsed = 0;
  int m_nStartUWAddr = 0;
  int m_nEndUWAddr = 0;
  int m_nStartUBAddr = 0;
  int m_nEndUBAddr = 0;
  int m_nDirectWordAddr = 0;
  int m_nDirectBitAddr = 0;
  int m_bGPDevice = 0;
  int m_bTCDevice = 0;
  int m_bShowUsedDevice = 0;
  int m_nMulHigh = 1;
  int m_nMulLow = 1;
  QString m_strUpperWordSymbol;
  QString m_strUpperBitSymbol;
  QString m_strUpperDotSymbol;

  // Scratch results of the last address parse.
  QString m_strHighText;
  QString m_strLowText;
  int m_nHighValue = 0;
  int m_nLowValue = 0;
  int m_nLinearAddr = -1;
  int m_nParsedWord = 0;
  int m_nParsedBit = 0;
};
