// The baseline of the start-up benchmark: the least a Qt Widgets program does to show a window.
#include <QApplication>
#include <QWidget>

#include "first_show.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ReportFirstShow([] { QCoreApplication::exit(0); });
  QWidget window;
  window.setWindowTitle("minimal");
  window.resize(640, 480);
  window.show();
  return app.exec();
}
