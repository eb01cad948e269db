// The baseline of the start-up benchmark: Qt's own "Hello world!" - the least a Qt Widgets
// program does to show a window with text (an empty window would never load a font, which any
// window with one word on it must do) - in a window of the size given as "<width>x<height>", so
// that both programs paint as many pixels.
#include <QApplication>
#include <QPushButton>
#include <cstdio>

#include "first_show.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int width = 100;
  int height = 30;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) return 2;
  ReportFirstPaint([] { QCoreApplication::exit(0); });
  QPushButton hello("Hello world!");
  hello.resize(width, height);
  hello.show();
  return app.exec();
}
