#pragma once
// The font dialog of "Font Settings": a list of font families (control
// 1136), a sample (1092, "AaBbYyZz 0123456789") in the chosen family, and
// a label "MONOSPACED" (1200) shown while the chosen family is fixed-pitch.
// Size, style and effects are not chosen here: the caller keeps them.
//
//   CXFontDialog dialog(font, CXFontDialog::kNoFilter, parent);
//   dialog.SetCaption(QStringLiteral("Font Settings"));
//   if (dialog.exec() == QDialog::Accepted) use(dialog.GetFaceName());

#include <QDialog>
#include <QFont>
#include <QString>

class QLabel;
class QListWidget;

class CXFontDialog : public QDialog {
 public:
  // List filters; 0 lists every family.
  enum Filter {
    kNoFilter = 0,
    kSymbolOnly = 1,      // keep symbol fonts only
    kNoSymbol = 2,        // drop symbol fonts
    kNoProportional = 4,  // drop proportional fonts
    kNoMonospaced = 8,    // drop monospaced fonts
  };

  static constexpr int kFontList = 1136;
  static constexpr int kSample = 1092;
  static constexpr int kMonospacedLabel = 1200;

  explicit CXFontDialog(const QFont& font, int filter = kNoFilter, QWidget* parent = nullptr);

  // The caption; "Font" until set.
  void SetCaption(const QString& caption);
  QString GetCaption() const { return windowTitle(); }

  // The chosen family.
  QString GetFaceName() const { return face_; }
  // The font given, with the chosen family.
  QFont GetFont() const;
  // Chooses a family of the list; false when it is not listed.
  bool SelectFace(const QString& face);

  QListWidget* fontList() const { return list_; }
  QLabel* sampleLabel() const { return sample_; }
  QLabel* monospacedLabel() const { return monospaced_; }

  // Whether the family passes the filter.
  static bool PassesFilter(const QString& family, int filter);

 private:
  void OnSelectionChanged();

  QFont font_;
  QString face_;
  QListWidget* list_;
  QLabel* sample_;
  QLabel* monospaced_;
};
