// A gzip-compressed file read as its expanded bytes, a piece at a time: the record readers
// stream a large .sdf.gz as they stream an .sdf, without expanding it whole.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

namespace dravone {

// Reads the gzip (or zlib) stream of another device, which it owns; several gzip members one
// after another read as one stream, as gzip itself reads them. Memory holds one piece of
// input and the inflater's window, whatever the expanded size. Damaged or cut-off data ends
// the stream early and sets damaged(); nothing throws.
class GzipDevice : public QIODevice {
public:
    explicit GzipDevice(std::unique_ptr<QIODevice> source);
    ~GzipDevice() override;
    GzipDevice(const GzipDevice&) = delete;
    GzipDevice& operator=(const GzipDevice&) = delete;

    // Opens the source for reading (when it is not open yet) and this device; false when the
    // source cannot be read.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }

    // True once the data turned out not to be a whole gzip stream.
    bool damaged() const { return damaged_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Inflater;
    std::unique_ptr<QIODevice> source_;
    std::unique_ptr<Inflater> inflater_;
    QByteArray input_;
    bool finished_ = false;
    bool damaged_ = false;
};

} // namespace dravone
