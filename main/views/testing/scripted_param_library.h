/*
 * Plays the part of a loadable parameter library inside the test process. ScriptedParamLibrary
 * answers load and resolve requests from a table of plain functions, and those functions, the form
 * factories and the forms all reach the same script through ParamLibraryScript::current(). Because
 * that state outlives a test case, each case should begin with ResetParamLibraryScript and then
 * adjust the fields it cares about.
 */
#pragma once
// For tests of the parameter window: a parameter library whose entry-point
// table each case fills, recording every call in one log with the loads and
// unloads, and test forms that record their messages and answer the release
// as scripted.

#include <QEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "VRKParamFormView.h"
#include "VRKParamMotionForm.h"
#include "VRKTovicPlcParamForm.h"
#include "main/views/parameter_view.h"
#include "platform/window_messages.h"

namespace kv::testing {

// The state the plain entry points and factories share; one case at a time.
struct ParamLibraryScript {
  // GetParamTabCount, GetParamName and GetRunTimeClass leave no entry here, so expected logs need
  // not list them.
  std::vector<std::string> log;   // "load", "unload", "Init", "DeleteParamData", ...
  // The functions are stored with their type erased, so a caller must cast back to the exact
  // signature. Removing an entry makes Resolve return null for that name.
  std::map<std::string, QFunctionPointer> table;
  bool loadable = true;
  // The name and factory tables hold three entries; with a count of 4, index 3 makes both lookups
  // return 1.
  int tabCount = 3;
  int initModified = 0;       // what Init leaves in the flag
  QStringList printLines;     // what GetPrintData appends
  std::deque<int> releaseAnswers;  // the forms' answers to UM_PARAM_RELEASE_DATA, then 1
  std::vector<QString> formLog;    // "<form> <message> <wParam>"
  // -1 matches no factory; 1 makes the factory for the second tab return null.
  int nullFactoryAt = -1;
  // A recognisable address with no object behind it: it may be compared and passed on, but never
  // dereferenced.
  CVRKParamData* data = reinterpret_cast<CVRKParamData*>(0x1000);

  static ParamLibraryScript& current() {
    static ParamLibraryScript script;
    return script;
  }
};

// QWidget has to stay the first base, as moc requires, and Q_INTERFACES lets qobject_cast find the
// two form interfaces.
class TestParamForm : public QWidget, public IVRKParamFormView, public IVRKParamMotionForm {
  Q_OBJECT
  Q_INTERFACES(IVRKParamFormView IVRKParamMotionForm)

 public:
  TestParamForm(int index, QWidget* parent) : QWidget(parent), index_(index) {}
  void OnInitialUpdate() override { Log(QStringLiteral("update")); }
  int CheckMotionDownDataOption() override { return 7; }
  int MakeMotionData() override { return 8; }

  // Events other than window messages take the normal widget path. A message is logged first, then
  // answered, and is accepted even when no result is set for it.
  bool event(QEvent* e) override {
    if (e->type() != kv::WindowMessageEvent::eventType()) return QWidget::event(e);
    auto* m = static_cast<kv::WindowMessageEvent*>(e);
    Log(QStringLiteral("%1 %2").arg(m->message()).arg(m->wParam()));
    if (m->message() == kv::UM_PARAM_RELEASE_DATA) {
      // One queue serves all the forms: with answers {1, 0} the first release asked of any form
      // gets 1, the second 0, and later ones 1.
      auto& answers = ParamLibraryScript::current().releaseAnswers;
      int answer = 1;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      m->setResult(answer);
    } else if (m->message() == kv::UM_PARAM_SET_DATALIST) {
      m->setResult(1);
    }
    m->accept();
    return true;
  }

 private:
  void Log(const QString& what) {
    ParamLibraryScript::current().formLog.push_back(QStringLiteral("%1 %2").arg(index_).arg(what));
  }
  int index_;
};

// A factory receives just the parent, so the tab index has to be part of the function; each N
// yields a separate function with its own address.
template <int N>
QWidget* MakeTestParamForm(QWidget* parent) {
  if (ParamLibraryScript::current().nullFactoryAt == N) return nullptr;
  return new TestParamForm(N, parent);
}

namespace scripted_param {

inline CVRKParamData* Init(char*, char*, CVRKDeviceContainer*, int, int, int* modified) {
  auto& s = ParamLibraryScript::current();
  s.log.push_back("Init");
  if (modified != nullptr) *modified = s.initModified;
  return s.data;
}
inline int GetParamTabCount() { return ParamLibraryScript::current().tabCount; }
// An index outside 0 to 2 returns 1 and leaves the output unwritten; GetRunTimeClass does the
// same.
inline int GetParamName(int index, const char** name) {
  static const char* names[] = {"COMMON", "EXTENSION", "MOTION"};
  if (index < 0 || index >= 3) return 1;
  *name = names[index];
  return 0;
}
inline int GetRunTimeClass(int index, ParamFormFactory* factory) {
  static const ParamFormFactory factories[] = {&MakeTestParamForm<0>, &MakeTestParamForm<1>, &MakeTestParamForm<2>};
  if (index < 0 || index >= 3) return 1;
  *factory = factories[index];
  return 0;
}
// Appends and returns the size of the whole list, so two lines already present plus three scripted
// ones give 5.
inline int GetPrintData(CVRKParamData*, QStringList* lines) {
  ParamLibraryScript::current().log.push_back("GetPrintData");
  *lines += ParamLibraryScript::current().printLines;
  return static_cast<int>(lines->size());
}
inline int ReleaseParamData() {
  ParamLibraryScript::current().log.push_back("ReleaseParamData");
  return 1;
}
inline int DeleteParamData(CVRKParamData*) {
  ParamLibraryScript::current().log.push_back("DeleteParamData");
  return 1;
}

}  // namespace scripted_param

// Resets the script and fills the whole table.
inline ParamLibraryScript& ResetParamLibraryScript() {
  auto& s = ParamLibraryScript::current();
  // Assigns into the existing object, so references obtained earlier from current() stay valid and
  // see the fresh values.
  s = ParamLibraryScript{};
  s.table = {
      {"Init", reinterpret_cast<QFunctionPointer>(&scripted_param::Init)},
      {"GetParamTabCount", reinterpret_cast<QFunctionPointer>(&scripted_param::GetParamTabCount)},
      {"GetParamName", reinterpret_cast<QFunctionPointer>(&scripted_param::GetParamName)},
      {"GetRunTimeClass", reinterpret_cast<QFunctionPointer>(&scripted_param::GetRunTimeClass)},
      {"GetPrintData", reinterpret_cast<QFunctionPointer>(&scripted_param::GetPrintData)},
      {"ReleaseParamData", reinterpret_cast<QFunctionPointer>(&scripted_param::ReleaseParamData)},
      {"DeleteParamData", reinterpret_cast<QFunctionPointer>(&scripted_param::DeleteParamData)},
  };
  return s;
}

class ScriptedParamLibrary : public ParamLibraryAccess {
 public:
  // A refused load leaves no entry in the log, so "load" there means it succeeded.
  bool Load(const QString&) override {
    auto& s = ParamLibraryScript::current();
    if (!s.loadable) return false;
    s.log.push_back("load");
    return true;
  }
  QFunctionPointer Resolve(const char* name) override {
    auto& table = ParamLibraryScript::current().table;
    const auto it = table.find(name);
    return it != table.end() ? it->second : nullptr;
  }
  void Unload() override { ParamLibraryScript::current().log.push_back("unload"); }
};

}  // namespace kv::testing
