#pragma once

// Only the current smart-pointer interface of the PDF library is used.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>

class QPDF;

// The engine writes a picture with a soft mask (transparency) anew on every page that shows
// it, although the print job holds it once: a logo on every page of a long report makes the
// PDF many times larger than it need be. This points every use of such a copy to one image
// object, so the PDF holds each picture once. Images are the same when their dictionaries
// (masks compared as images too) and their stored bytes are the same; nothing is decoded.
// Returns how many copies are no longer used; they are left out when the PDF is written.
int StoreRepeatedImagesOnce(QPDF& pdf);

// Whether the object is an image XObject.
bool IsImage(QPDFObjectHandle object);

// Points every reference to an object of the map's keys, in every object of the PDF, to the
// object it maps to; the objects no longer used are left out when the PDF is written.
void PointReferences(QPDF& pdf, const std::map<QPDFObjGen, QPDFObjectHandle>& replacements);
