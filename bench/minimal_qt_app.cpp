// The baseline of the start-up benchmark: Qt's own "Hello world!" - the least a Qt Widgets
// program does to show a window with text. (An empty window would never load a font, which any
// window with one word on it must do.)
#include <QApplication>
#include <QPushButton>

#include "first_show.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ReportFirstShow([] { QCoreApplication::exit(0); });
  QPushButton hello("Hello world!");
  hello.resize(100, 30);
  hello.show();
  return app.exec();
}
