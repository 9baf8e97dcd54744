// Prints one of Qt's own texts ("Open", the file box's title) as the layer's translations give
// it, for the languages of the environment that the probe is started in.
#include <QCoreApplication>
#include <cstdio>

#include "qt/layer.h"

int main()
{
    if (!winqt_ensure_application())
        return 2;
    std::printf("%s\n", QCoreApplication::translate("QFileDialog", "Open").toUtf8().constData());
    return 0;
}
