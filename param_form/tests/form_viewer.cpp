// Shows one parameter form on fixture data, for looking at it by eye.
//
//   param_form_viewer [form] [--grab file.png]
//
// form: "common" (the default). With --grab the form is drawn into the PNG
// file and the viewer ends; without it the form stays open.

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "param_form/testing/common_form_fixture.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  QString grab;
  QString which = QStringLiteral("common");
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--grab") && i + 1 < args.size())
      grab = args[++i];
    else
      which = args[i];
  }
  if (which != QLatin1String("common")) {
    std::fprintf(stderr, "unknown form: %s (forms: common)\n", qPrintable(which));
    return 2;
  }

  kv::testing::CommonFormFixture fixture;
  if (!fixture.loaded) {
    std::fprintf(stderr, "the fixture data could not be read\n");
    return 1;
  }
  std::unique_ptr<QWidget> form = fixture.MakeForm();
  form->setWindowTitle(QStringLiteral("COMMON"));
  form->show();
  if (grab.isEmpty()) return app.exec();
  QTimer::singleShot(200, &app, [&] {
    const bool saved = form->grab().save(grab);
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
