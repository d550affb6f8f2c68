#pragma once
// An exception object carrying a processor or system exception: its code
// and the platform's exception pointers. Handlers show its text in a message
// box and delete it.

#include <QString>

#include <cstdint>

#include "platform/message_box.h"

// The platform's description of a processor or system exception.
struct VRKExceptionRecord {
  quint32 exceptionCode = 0;
  quintptr exceptionAddress = 0;
};

struct VRKExceptionPointers {
  VRKExceptionRecord* exceptionRecord = nullptr;
  void* contextRecord = nullptr;
};

class CVRKException {
 public:
  CVRKException(quint32 code, VRKExceptionPointers* pointers) : seCode(code), sePointers(pointers) {}
  CVRKException(const CVRKException& other) = default;
  CVRKException& operator=(const CVRKException& other) = default;
  virtual ~CVRKException() = default;

  quint32 GetSeCode() const { return seCode; }
  VRKExceptionPointers* GetSePointers() const { return sePointers; }
  // The address stored in the exception record (0 without one).
  quintptr GetExceptionAddress() const;

  // "Exception <name> (0x<code>) at address 0x<address>." and 1 for a known
  // code; "Unknown exception." and 0 otherwise. The help context becomes 0.
  int GetErrorMessage(QString& result, unsigned* helpContext = nullptr) const;
  // The same text into a buffer of `maximum` characters (with terminator):
  // 1 when it fits, else an empty text and 0.
  virtual int GetErrorMessage(char16_t* buffer, unsigned maximum, unsigned* helpContext = nullptr) const;
  // Shows the text in a message box and returns the answer.
  virtual int ReportError(kv::Icon icon = kv::Icon::Stop, unsigned helpId = 0) const;

  // Deletes a heap-allocated exception object.
  void Delete() { delete this; }

 private:
  quint32 seCode;
  VRKExceptionPointers* sePointers;  // not owned
};
