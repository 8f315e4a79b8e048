#pragma once

#include <QByteArray>
#include <QString>

// Conversions at the program's edges. Inside, text is QString; Baidu speaks GBK (code page 936),
// Google speaks UTF-8.

// UTF-8 bytes to GBK bytes. Characters GBK cannot hold, and malformed UTF-8, become "?".
QByteArray Utf8ToGbk(const QByteArray& utf8);

// Text to GBK bytes, with "?" for every character GBK cannot hold. Lossy: "鲜花•速递" would be
// searched as "鲜花?速递"; a search keyword goes through pageAddress(), which sends it exactly.
QByteArray TextToGbk(const QString& text);

// GBK bytes to text; malformed sequences become U+FFFD.
QString GbkToText(const QByteArray& gbk);

// JavaScript's encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay, every other
// character is percent-encoded as UTF-8 with upper-case hex. A lone surrogate, which JavaScript
// refuses, is sent as an encoded "?" (pageAddress() refuses such a keyword instead).
QByteArray EncodeUriComponent(const QString& text);

// Percent-encodes every byte that is not an unreserved URL character (letters, digits, - . _ ~),
// so that the bytes reach the server whole whatever their encoding.
QByteArray PercentEncodeBytes(const QByteArray& bytes);
