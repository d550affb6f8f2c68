#pragma once
// The device map of one project: every device kind of the controller type,
// the UW/UB ranges, the description's device symbols and special devices,
// the 65,536-word current-value image, the project's variable and forced-I/O
// lists, and the checks a variable name and comment must pass, with the text
// of the last failed check.
//
// The main program builds it once per project:
//   CVRKDeviceContainer map(projectId, seriesCode);
//   map.SetArrayEffectIODevice(&forcedIoList);
//   map.SetVirtualBitDeviceID(...) ... map.SetGpUWDeviceID(...);
//   map.Create(...)          once per device definition, in order;
//   map.SetDeviceRange(...)  once per UB/UW range entry;
//   map.AddSymbol(&symbols); map.SetArrayVariable(&variables);
//   special devices: GetDeviceEntity(code, address), AddSpecialDevice(entity);
//   then m_pAppCommand, m_pProgramContainer (and m_pCommManager) are set.

#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceEntity;
class CVRKDeviceGroup;
class CVRKDeviceRange;
class CVRKAppCommand;
class CDiagramEntityContainer;
class CVRKCommManager;
class CXMLDeviceInfo;

class CVRKDeviceContainer : public CObject {
 public:
  static constexpr int kValueImageSize = 65536;
  static constexpr int kCounterChannelCount = 8;

  CVRKDeviceContainer(int projectId, int seriesCode);
  ~CVRKDeviceContainer() override;
  CVRKDeviceContainer(const CVRKDeviceContainer&) = delete;
  CVRKDeviceContainer& operator=(const CVRKDeviceContainer&) = delete;

  // ---- Building ----
  // One group per device definition; "plcdevice" is accepted and not used.
  // A group with gpdevice becomes the general-purpose (UW/UB) group. Returns 1.
  int Create(int wordUsed, int wordCode, const QString& wordSymbol, int bitUsed, int bitCode,
             const QString& bitSymbol, int gpdevice, int tcDevice, int plcdevice, int showUsedDevice,
             const QString& usedDeviceName, const QString& comment, int highLen, int highMath, int lowLen,
             int lowMath, const QString& dotSymbol, const QString& startAddr, const QString& endAddr,
             int startUWAddr, int endUWAddr, int startUBAddr, int endUBAddr, int directWordAddr, int directBitAddr,
             int changeUBUW, int showMonitorSType);
  // The same from a definition record as the description reader fills it.
  int Create(const CXMLDeviceInfo& definition);
  // One UB/UW range: start and end address, the word and bit device codes.
  void SetDeviceRange(int start, int end, unsigned short wordCode, unsigned short bitCode);
  // Inserts the list's entries (device symbols, not owned) at the front.
  void AddSymbol(CObArray* symbols);

  void SetVirtualBitDeviceID(unsigned short code) { m_nVirtualBitCode = code; }
  void SetVirtualWordDeviceID(unsigned short code) { m_nVirtualWordCode = code; }
  void SetUnknownBitDeviceID(unsigned short code) { m_nUnknownBitCode = code; }
  void SetUnknownWordDeviceID(unsigned short code) { m_nUnknownWordCode = code; }
  void SetIndexRegisterDeviceID(unsigned short code) { m_nIndexRegisterCode = code; }
  void SetSpecialFlagBitDeviceID(unsigned short code) { m_nSpecialFlagBitCode = code; }
  void SetSpecialFlagWordDeviceID(unsigned short code) { m_nSpecialFlagWordCode = code; }
  void SetGpUBDeviceID(unsigned short code) { m_nGpUBCode = code; }
  void SetGpUWDeviceID(unsigned short code) { m_nGpUWCode = code; }
  unsigned short GetVirtualBitDeviceID() const { return m_nVirtualBitCode; }
  unsigned short GetVirtualWordDeviceID() const { return m_nVirtualWordCode; }
  unsigned short GetUnknownBitDeviceID() const { return m_nUnknownBitCode; }
  unsigned short GetUnknownWordDeviceID() const { return m_nUnknownWordCode; }
  unsigned short GetIndexRegisterDeviceID() const { return m_nIndexRegisterCode; }
  unsigned short GetSpecialFlagBitDeviceID() const { return m_nSpecialFlagBitCode; }
  unsigned short GetSpecialFlagWordDeviceID() const { return m_nSpecialFlagWordCode; }
  unsigned short GetGpUBDeviceID() const { return m_nGpUBCode; }
  unsigned short GetGpUWDeviceID() const { return m_nGpUWCode; }

  int GetProjectID() const { return m_nProjectID; }
  void SetProjectID(int projectId) { m_nProjectID = projectId; }
  int IsNoUseUWUBDevice() const { return m_bNoUseUWUB; }

  // ---- Lookups (null when nothing is found, leaving error text 50) ----
  CVRKDeviceEntity* GetDeviceEntity(int code, int address);
  CVRKDeviceEntity* GetDeviceEntity(const QString& name, int isBit);
  // By word number in the first group with that bit or word code (the
  // general-purpose group is not asked).
  CVRKDeviceEntity* GetDeviceEntity(int code, int word, int bit, int isBit);
  // The general-purpose group's entity by word number (third argument unused).
  CVRKDeviceEntity* GetGpDeviceEntity(int word, int bit, int unused, int isBit);
  // The real device behind a UW (isBit 0) or UB (isBit 1) address.
  CVRKDeviceEntity* GetRealDeviceEntity(int address, int bit, int unused, int isBit);
  // Entity named by the address field of an uploaded operand (see the group).
  CVRKDeviceEntity* AnalUploadCode(int code, const char* data);

  int GetGroupCount() const { return static_cast<int>(m_arrayGroup.size()); }
  CVRKDeviceGroup* GetGroupByIndex(int index) const;
  CVRKDeviceGroup* GetGroupByWordDeviceCode(int code) const;
  CVRKDeviceGroup* GetGpDeviceGroup() const { return m_pGpGroup.get(); }
  int GetSymbolCount() const { return m_arraySymbol.GetSize(); }
  // A CVRKDeviceSymbol of the description; null outside the list.
  CObject* GetSymbol(int index) const { return m_arraySymbol.GetAt(index); }
  int GetSpecialDeviceSize() const { return m_arraySpecialDevice.GetSize(); }
  CVRKDeviceEntity* GetSpecialDevice(int index) const;
  CObArray* GetSpecialDeviceArray() { return &m_arraySpecialDevice; }
  // Start and end word of the first group whose word symbol equals the text;
  // the outputs stay unchanged when there is none.
  void GetRange(const QString& symbol, int& start, int& end) const;
  QString GetIndexRegisterSymbol();

  // ---- Variables, forced I/O, special devices ----
  CObArray* GetArrayVariable() const { return m_pArrayVariable; }
  void SetArrayVariable(CObArray* variables) { m_pArrayVariable = variables; }
  // Keeps the entity in the variable list exactly while it has a variable
  // name or comment. Returns 1.
  int AddVariableDeviceEntity(CVRKDeviceEntity* entity);
  CObArray* GetArrayEffectIODevice() const { return m_pArrayEffectIO; }
  void SetArrayEffectIODevice(CObArray* devices) { m_pArrayEffectIO = devices; }
  int IsEffectIODevice(CVRKDeviceEntity* entity) const;
  void AddSpecialDevice(CVRKDeviceEntity* entity);

  // ---- Checks: 1 when the input passes, else 0 with the error set ----
  int ConfirmVariable(const QString& name);
  // The name and the comment as the project file's variable record keeps
  // them, in bytes of the code page: the name up to 20 (60), the comment up
  // to 30 (70). A comment refused for its bytes within 30 characters, or for
  // a character the code page lacks, keeps code 70 with a text that says so
  // (naming the character).
  int ConfirmDeviceLength(const QString& name, const QString& comment);
  int ConfirmVarCommentMinLength(const QString& name, const QString& comment);
  int IsDuplicateVariableName(CVRKDeviceEntity* entity, const QString& name);
  int GetErrorCode() const { return m_nErrorCode; }
  QString GetErrorCodeString() const { return m_strErrorCode; }
  void SetErrorCode(int id);
  void SetErrorCodeString(const QString& text) { m_strErrorCode = text; }

  // The text of a numbered error (10 to 90) in the user's language; empty
  // for another id.
  static QString LoadErrorString(int id);
  // Language of the error texts: -1 follows the system (Korean texts for a
  // Korean system, English otherwise), 0 English, 1 Korean.
  static void SetErrorTextLanguage(int language);

  // ---- Current-value image (outside the image: reads 0, writes ignored) ----
  quint16 GetCurrWordValue(int index) const;
  quint32 GetCurrDBWordValue(int index) const;
  int GetCurrBitValue(int index, int bit) const;
  void SetCurrWordValue(int index, unsigned short value);
  void SetCurrBitValue(int index, int bit, int on);
  void CopyAllValue(unsigned short* destination) const;

  // ---- Counter-channel table of the high-speed counter settings ----
  int* GetCounterChannelTable() { return m_nCounterChannel.data(); }
  // Sets the entry to 0; an index outside the table is ignored.
  void ResetCounterChannel(int index);

  // The series whose device codes, addresses and operand fields use the
  // wider formats.
  static constexpr int kWideSeriesCode = 138;
  int IsWideSeries() const { return m_nSeriesCode == kWideSeriesCode ? 1 : 0; }

  // Links set by the main program after it has built the project.
  CVRKAppCommand* m_pAppCommand = nullptr;
  CDiagramEntityContainer* m_pProgramContainer = nullptr;
  CVRKCommManager* m_pCommManager = nullptr;
  int m_nSeriesCode;
  int m_nTypeCode = 0;
  std::array<int, kCounterChannelCount> m_nCounterChannel{};

 private:
  std::unique_ptr<quint16[]> m_pValueImage;
  std::vector<std::unique_ptr<CVRKDeviceGroup>> m_arrayGroup;
  std::vector<std::unique_ptr<CVRKDeviceRange>> m_arrayRange;
  CObArray* m_pArrayVariable = nullptr;
  CObArray* m_pArrayEffectIO = nullptr;
  CObArray m_arraySymbol;
  CObArray m_arraySpecialDevice;
  std::unique_ptr<CVRKDeviceGroup> m_pGpGroup;
  // General-purpose groups replaced by a later definition; kept so that
  // entities handed out from them stay valid.
  std::vector<std::unique_ptr<CVRKDeviceGroup>> m_arrayRetiredGpGroup;
  int m_nProjectID;
  QString m_strErrorCode;
  int m_nErrorCode = 0;
  unsigned short m_nVirtualBitCode = 0;
  unsigned short m_nVirtualWordCode = 0;
  unsigned short m_nUnknownBitCode = 0;
  unsigned short m_nUnknownWordCode = 0;
  unsigned short m_nIndexRegisterCode = 0;
  unsigned short m_nSpecialFlagBitCode = 0;
  unsigned short m_nSpecialFlagWordCode = 0;
  unsigned short m_nGpUBCode = 0;
  unsigned short m_nGpUWCode = 0;
  QString m_strIndexRegisterSymbol;
  int m_bNoUseUWUB = 0;
};
