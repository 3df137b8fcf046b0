// The main of the benchmarks that paint with the skin of the source tree, offscreen.
#include "ui/paint_manager.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    CPaintManagerUI::SetResourcePath(QStringLiteral(Q31_SOURCE_DATA_DIR "/skin"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
