#pragma once
// A comment popup that records what the editor asks of it, standing in for
// the in-place comment popup; the calls of all popups made while a
// RecordingCommentPopups is installed go to its log.

#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

#include "ladder_editor/editor/CommentPopup.h"

namespace kv::testing {

class RecordingCommentPopup : public kv::CommentPopup {
 public:
  RecordingCommentPopup(QStringList* log, bool setUpResult) : log_(log), setUpResult_(setUpResult) {}
  ~RecordingCommentPopup() override { *log_ << QStringLiteral("destroyed"); }
  bool SetUp(kv::CommentPopupHost* editor, QWidget* parent) override {
    *log_ << QStringLiteral("SetUp(%1,%2)").arg(editor ? "editor" : "null", parent ? "parent" : "null");
    return setUpResult_;
  }
  void Setup(CVRKLadderCmtViewManager*, int, CDiagramEntityContainer*, int limit, int line, int column, int kind,
             double, kv::CommentPopupHost*, int, int, int, int) override {
    *log_ << QStringLiteral("Setup(%1,%2,%3,%4)").arg(limit).arg(line).arg(column).arg(kind);
  }
  void ShowAt(const QRect& r) override {
    *log_ << QStringLiteral("ShowAt(%1,%2,%3,%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  }
  void Hide() override { *log_ << QStringLiteral("Hide"); }
  void Commit(int byEnter) override { *log_ << QStringLiteral("Commit(%1)").arg(byEnter); }
  void SetText(const QString& text) override { *log_ << QStringLiteral("SetText(%1)").arg(text); }
  void SetActive(bool active) override {
    active_ = active;
    *log_ << QStringLiteral("SetActive(%1)").arg(active ? 1 : 0);
  }
  bool IsActive() const override { return active_; }
  void StartTimer(int ms) override { *log_ << QStringLiteral("StartTimer(%1)").arg(ms); }
  QWidget* Window() const override { return nullptr; }

 private:
  QStringList* log_;
  bool setUpResult_;
  bool active_ = false;
};

// Registers a factory of recording popups for its lifetime.
class RecordingCommentPopups {
 public:
  explicit RecordingCommentPopups(bool setUpResult = true) {
    kv::SetCommentPopupFactory([this, setUpResult] {
      ++made;
      return std::make_unique<RecordingCommentPopup>(&log, setUpResult);
    });
  }
  ~RecordingCommentPopups() { kv::SetCommentPopupFactory({}); }
  RecordingCommentPopups(const RecordingCommentPopups&) = delete;
  RecordingCommentPopups& operator=(const RecordingCommentPopups&) = delete;
  QStringList log;
  int made = 0;
};

}  // namespace kv::testing
