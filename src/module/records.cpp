// Record files from Python: the engine's record reader as an iterator of plain tuples (so that
// records can be sent to worker processes before they are parsed), and the parsing of one.
#include "module/surface.h"

#include "formats/records.h"
#include "io/gzip_device.h"
#include "module/engine_call.h"

#include <QFile>

#include <pybind11/stl.h>

#include <mutex>

namespace py = pybind11;

namespace dravone::surface {

namespace {

RecordFormat formatArgument(const std::string& name)
{
    if (name == "sd")
        return RecordFormat::Sd;
    if (name == "smiles")
        return RecordFormat::Smiles;
    if (name == "inchi")
        return RecordFormat::Inchi;
    throw py::value_error("a record format is \"sd\", \"smiles\" or \"inchi\", not \"" + name + "\"");
}

// The records of one file, read one `next` call at a time with the GIL released. The lock keeps
// two Python threads that share the iterator from reading at once.
class RecordIterator {
public:
    RecordIterator(const py::object& pathArgument_, const std::string& format, bool compressed)
    {
        const QString path = pathArgument(pathArgument_);
        raiseForUnusablePath(path, false);
        const RecordFormat chosen = formatArgument(format);
        if (compressed) {
            auto gzip = std::make_unique<GzipDevice>(std::make_unique<QFile>(path));
            gzip_ = gzip.get();
            if (gzip->open(QIODevice::ReadOnly))
                reader_ = std::make_unique<StructureRecordReader>(std::move(gzip), chosen);
        } else {
            reader_ = std::make_unique<StructureRecordReader>(path, chosen);
        }
        if (!reader_ || !reader_->isOpen())
            throw py::value_error("cannot read " + shownPath(path.toStdString()) + ": not a regular file");
        shown_ = shownPath(path.toStdString());
    }

    // (index, line, text or None when too long, name, [(field, value), ...], source).
    py::tuple next()
    {
        std::optional<StructureRecord> record = released([&] {
            const std::lock_guard<std::mutex> hold(lock_);
            return reader_->next();
        });
        if (!record) {
            if (gzip_ != nullptr && gzip_->damaged())
                throw py::value_error("cannot read " + shown_ + ": the compressed data is damaged or cut off");
            throw py::stop_iteration();
        }
        py::list fields;
        for (const auto& [name, value] : record->fields)
            fields.append(py::make_tuple(name.toStdString(), value.toStdString()));
        const py::object text = record->tooLong ? py::object(py::none()) : py::str(record->text.toStdString());
        return py::make_tuple(record->index, record->line, text, record->name.toStdString(), fields,
                              QString::fromUtf8(record->source).toStdString());
    }

private:
    std::unique_ptr<StructureRecordReader> reader_;
    const GzipDevice* gzip_ = nullptr; // owned by the reader
    std::string shown_;
    std::mutex lock_;
};

} // namespace

void defineRecordReading(py::module_& m)
{
    py::class_<RecordIterator>(m, "RecordReader",
                               "The records of an SD file, SMILES list or InChI list, one at a time, as "
                               "(index, line, text or None when too long, name, fields, source) tuples.")
        .def(py::init<const py::object&, const std::string&, bool>(), py::arg("path"), py::arg("format"),
             py::arg("compressed") = false)
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &RecordIterator::next);

    m.def(
        "read_record",
        [](const std::string& format, const std::optional<std::string>& text, std::size_t line) {
            StructureRecord record;
            record.line = line;
            record.tooLong = !text;
            record.text = QString::fromStdString(text.value_or(std::string()));
            const RecordFormat chosen = formatArgument(format);
            RecordReading reading = released([&] { return readRecord(record, chosen); });
            if (reading.document)
                return py::make_tuple(std::move(*reading.document), py::none());
            return py::make_tuple(py::none(), reading.error.toStdString());
        },
        py::arg("format"), py::arg("text"), py::arg("line"),
        "(Document, None) for one record's text, or (None, \"line N: reason\").");
}

} // namespace dravone::surface
