// quorvi-studio: the studio's side of Quorvi.
#include "studio/Commands.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char* argv[]) {
  // Pictures are painted off screen; no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return quorvi::studio::RunStudioCommand({argv, argv + argc}, std::cout, std::cerr);
}
