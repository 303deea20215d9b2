// The Python surface: registration of the types and functions of `_dravone`. Each member
// converts its arguments, checks them, calls one engine operation and converts the result;
// refusals are raised as IndexError, ValueError (with the reason) or the OSError of a path.
#pragma once

#include "model/document.h"

#include <pybind11/pybind11.h>

namespace dravone::surface {

void registerAtom(pybind11::module_& m);
void registerBond(pybind11::module_& m);
void registerDocument(pybind11::module_& m);
void registerFunctions(pybind11::module_& m);

// Native JSON and drawing styles (native_members.cpp).
void defineStyle(pybind11::class_<Document>& cls);
void defineToJson(pybind11::class_<Document>& cls);
void defineFromJson(pybind11::module_& m);
void defineDrawingStyles(pybind11::module_& m);
// Sets the drawing style by name; ValueError for a name that is not a drawing style.
void setDocumentStyle(Document& doc, const pybind11::str& name);
// Pickling and copying through the native JSON.
void definePickling(pybind11::class_<Document>& cls);

// add_atom, add_bond, hotkeys, clean.
void defineEditingMembers(pybind11::class_<Document>& cls);

// Chemistry (chemistry.cpp): to_smiles, to_molblock, to_inchi, to_inchikey; formula, mw,
// exact_mass; the document's __repr__; from_smiles.
void defineIdentifiers(pybind11::class_<Document>& cls);
void defineFormulaAndMasses(pybind11::class_<Document>& cls);
void defineRepr(pybind11::class_<Document>& cls);
void defineFromSmiles(pybind11::module_& m);
void defineFromMolBlock(pybind11::module_& m);
void defineFromInchi(pybind11::module_& m);

// Pictures (pictures.cpp): to_svg, to_png and to_pdf; export, _repr_svg_ and _repr_png_; the
// module function draw_grid.
void definePictureMembers(pybind11::class_<Document>& cls);
void defineExportMembers(pybind11::class_<Document>& cls);
void defineDrawGrid(pybind11::module_& m);

// The drawn geometry for the picture audit (geometry.cpp): _drawn_geometry.
void defineDrawnGeometry(pybind11::class_<Document>& cls);

// Open and save (files.cpp): Document.save and the module function read. shownPath is the path
// as messages show it: a NUL character, which would end the message, written as "\0".
std::string shownPath(const std::string& path);
void defineSave(pybind11::class_<Document>& cls);
void defineRead(pybind11::module_& m);

// Record files (records.cpp): the iterator RecordReader and read_record.
void defineRecordReading(pybind11::module_& m);

} // namespace dravone::surface
