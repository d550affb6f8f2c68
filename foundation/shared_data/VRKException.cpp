/*
 * Turns an exception code into a readable text through a table of names. The QString form of
 * GetErrorMessage does the lookup and the formatting, and the buffer form and ReportError both
 * build on it. The address is read through the platform's pointers at that moment, so they must
 * still be valid when the text is made.
 */
#include "foundation/shared_data/VRKException.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The array size must equal the number of rows: a spare slot would hold code 0 with a null name,
// and the lookup would match it for code 0.
constexpr std::array<std::pair<quint32, const char*>, 22> kCodeNames{{
    {0x80000001u, "GUARD_PAGE"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC0000008u, "INVALID_HANDLE"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0xC00000FDu, "STACK_OVERFLOW"},
}};

}  // namespace

quintptr CVRKException::GetExceptionAddress() const {
  if (sePointers == nullptr || sePointers->exceptionRecord == nullptr) return 0;
  return sePointers->exceptionRecord->exceptionAddress;
}

int CVRKException::GetErrorMessage(QString& result, unsigned* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  const auto it = std::find_if(kCodeNames.begin(), kCodeNames.end(),
                               [this](const auto& entry) { return entry.first == seCode; });
  if (it == kCodeNames.end()) {
    result = QStringLiteral("Unknown exception.");
    return 0;
  }
  // Eight digits are a minimum: code 0xC0000005 at 0x401000 reads "Exception ACCESS_VIOLATION
  // (0xc0000005) at address 0x00401000.", and longer addresses appear in full.
  result = QString::asprintf("Exception %s (0x%.8x) at address 0x%.8llx.", it->second, seCode,
                             static_cast<unsigned long long>(GetExceptionAddress()));
  return 1;
}

int CVRKException::GetErrorMessage(char16_t* buffer, unsigned maximum, unsigned* helpContext) const {
  QString text;
  // The inner result is dropped, so an unknown code also returns 1 here when its text fits.
  GetErrorMessage(text, helpContext);
  if (buffer == nullptr || maximum == 0) return 0;
  // The terminator needs a place too: the 18 characters of "Unknown exception." require a maximum
  // of at least 19.
  if (static_cast<unsigned>(text.size()) >= maximum) {
    buffer[0] = u'\0';
    return 0;
  }
  std::copy_n(text.utf16(), text.size(), buffer);
  buffer[text.size()] = u'\0';
  return 1;
}

int CVRKException::ReportError(kv::Icon icon, unsigned /*helpId*/) const {
  QString text;
  GetErrorMessage(text);
  return static_cast<int>(kv::showMessageBox(text, QString(), kv::Buttons::Ok, icon));
}
