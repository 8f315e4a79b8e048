#include "TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray Utf8ToGbk(const QByteArray& utf8)
{
    if (utf8.isEmpty())
        return {};
    return TextToGbk(QString::fromUtf8(utf8));
}

QByteArray TextToGbk(const QString& text)
{
    // The GBK converter substitutes "?" for what it cannot represent, as Windows does for
    // code page 936.
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString GbkToText(const QByteArray& gbk)
{
    if (gbk.isEmpty())
        return {};
    // The converter holds back a lead byte at the very end, waiting for its trail byte, and
    // drops it. A line feed is never a trail byte: it forces the verdict, and comes off again.
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(gbk + '\n');
    text.chop(1);
    return text;
}

QByteArray EncodeUriComponent(const QString& text)
{
    return text.toUtf8().toPercentEncoding("!*'()");
}

QByteArray PercentEncodeBytes(const QByteArray& bytes)
{
    return bytes.toPercentEncoding();
}
