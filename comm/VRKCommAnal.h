#pragma once
// Reads one answer of the controller: made on the stack per answer.
//
//   CVRKCommAnal anal;
//   if (anal.Anal(item->GetRecvDataArray()) >= 1 && anal.GetAnalCode() == 30) ...
//
// Anal returns 1 or more for a readable answer and 0 or less for empty
// input (0), a frame that cannot be read (-1) or a wrong check byte (-2).
// After a failure the analysis code is 0 and every getter reads empty.
// Every field is bounds-checked before it is read.

#include <QString>
#include <QStringList>

#include <vector>

class CVRKMakeCommEx;

class CVRKCommAnal {
 public:
  CVRKCommAnal() = default;

  int Anal(const QString& answer);
  // Every answer in turn; stops at the first that cannot be read. The
  // getters describe the last answer read.
  int Anal(const QStringList* answers);
  // The first answer of item 0.
  int Anal(const CVRKMakeCommEx* chain);

  // 6 acknowledgement, 255 refusal, 90 stop report, else the request code
  // a data answer carries; 0 after a failure.
  int GetAnalCode() const { return m_nAnalCode; }
  // The request code the answer names, whatever its kind.
  int GetRequestCode() const { return m_nRequestCode; }
  // The refusal error (1 wrong mode, 2 bad argument, 3 table full, 4 busy,
  // 5 not supported); 0 for other answers.
  int GetErrorCode() const { return m_nErrorCode; }
  // A refusal that names an instruction of the program (the controller
  // does not run it): its step and code; -1 and 0 for any other answer.
  int GetRefusedStep() const { return m_nRefusedStep; }
  int GetRefusedInstruction() const { return m_nRefusedInstruction; }
  // The raw payload of a data answer.
  QString GetData() const { return m_strData; }

  // ---- Data of the answers ----
  // Stop report: the step where the controller stopped.
  int GetStepNo() const { return m_nStepNo; }
  // Version kind 1.
  void GetModelCode(int& series, int& type) const;
  // Version kind 2 and 3.
  QString GetModelVersion() const { return m_strVersion; }
  QString GetModelName() const { return m_strModelName; }
  // Mode read: 31 to 35 (0 when none was read).
  int GetPLCMode() const { return m_nPLCMode; }
  // The mode's text ("RUN", "STOP", "PAUSE", "DEBUG", "H/W STOP",
  // otherwise "UNKNOWN") into text; returns the mode.
  int GetPLCMode(QString& text) const;
  static QString PLCModeText(int mode);
  // Password read: the stored 64-bit code.
  quint64 GetPassword() const { return m_nPassword; }
  quint32 GetProgramCRC() const { return m_nProgramCRC; }
  // Installed modules: 1 and the fields for an index in range, else 0.
  int GetModuleCount() const { return static_cast<int>(m_modules.size()); }
  int GetModuleInfo(int index, int& slot, int& number, QString& text, QString& ioType) const;
  // Word values of a value read or a monitor read.
  const std::vector<quint32>& GetDWordArray() const { return m_values; }
  // Forced I/O table.
  int GetEffectIOCount() const { return static_cast<int>(m_effectIO.size()); }
  int GetEffectIO(int index, int& code, int& address, int& state) const;
  // Device break lists.
  int GetBreakBitDeviceCount() const { return static_cast<int>(m_bitBreaks.size()); }
  int GetBreakBitDeviceInfo(int index, int& code, int& address, int& condition) const;
  int GetBreakWordDeviceCount() const { return static_cast<int>(m_wordBreaks.size()); }
  int GetBreakWordDeviceInfo(int index, int& code, int& address, quint32& value) const;

 private:
  struct Entry {
    int code;
    int address;
    quint32 value;
  };
  struct Module {
    int slot;
    int number;
    QString text;
    QString ioType;
  };

  void Reset();
  int Fail(int result);
  bool ReadData(int code, const QByteArray& payload);

  int m_nAnalCode = 0;
  int m_nRequestCode = 0;
  int m_nErrorCode = 0;
  int m_nRefusedStep = -1;
  int m_nRefusedInstruction = 0;
  QString m_strData;
  int m_nStepNo = 0;
  int m_nSeries = 0;
  int m_nType = 0;
  QString m_strVersion;
  QString m_strModelName;
  int m_nPLCMode = 0;
  quint64 m_nPassword = 0;
  quint32 m_nProgramCRC = 0;
  std::vector<Module> m_modules;
  std::vector<quint32> m_values;
  std::vector<Entry> m_effectIO;
  std::vector<Entry> m_bitBreaks;
  std::vector<Entry> m_wordBreaks;
};
