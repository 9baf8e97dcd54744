// Turns the largest image of a Windows icon file into a square PNG for the Linux desktop's icon
// theme, through Qt's image input and output (the icon plugin reads, the PNG writer writes).
// Usage: ico-to-png IN.ico OUT.png SIZE
// The theme files icons by nominal size. Where the picture fits the SIZE x SIZE square it is
// centred on it pixel for pixel, with a transparent surround, so that it stays exactly as drawn;
// a smaller square gets the picture scaled down smoothly, its proportions kept.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "ico-to-png: %s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

QImage largest_image(const QString &path)
{
    QImageReader reader(path, "ico");
    QImage best;
    int count = reader.imageCount();
    for (int i = 0; i < (count > 0 ? count : 1); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            fail(QStringLiteral("cannot read %1: %2").arg(path, reader.errorString()));
        if ((qint64)image.width() * image.height() > (qint64)best.width() * best.height())
            best = image;
    }
    return best.convertToFormat(QImage::Format_ARGB32);
}

QImage on_square(const QImage &picture, int size)
{
    QImage fitted = picture;
    if (picture.width() > size || picture.height() > size) {
        // Scaling with premultiplied alpha keeps transparent pixels' colours out of the edges.
        fitted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32);
    }
    // Copying a rectangle that reaches past the image fills the rest with transparent pixels.
    int left = (size - fitted.width()) / 2;
    int top = (size - fitted.height()) / 2;
    return fitted.copy(QRect(-left, -top, size, size));
}

}  // namespace

int main(int argc, char **argv)
{
    // The application object makes Qt find its image plugins by the usual paths.
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: ico-to-png IN.ico OUT.png SIZE\n");
        return 2;
    }
    int size = std::atoi(argv[3]);
    if (size < 1 || size > 1024)
        fail(QStringLiteral("the size must be between 1 and 1024"));
    QImage square = on_square(largest_image(QString::fromLocal8Bit(argv[1])), size);
    if (!square.save(QString::fromLocal8Bit(argv[2]), "PNG"))
        fail(QStringLiteral("cannot write %1").arg(QString::fromLocal8Bit(argv[2])));
    return 0;
}
