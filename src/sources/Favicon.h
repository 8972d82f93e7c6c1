#pragma once
// A site's icon: an image file on disk, or image data taken from a database.

#include <QByteArray>
#include <QString>

struct Favicon {
    enum class Case { file, data };
    Case which = Case::data;
    QString filePath;  // file: absolute path of the image file
    QByteArray bytes;  // data: the image bytes

    static Favicon file(QString path) { return {Case::file, std::move(path), {}}; }
    static Favicon data(QByteArray bytes) { return {Case::data, {}, std::move(bytes)}; }
};
