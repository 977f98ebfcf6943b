#pragma once
#include <string>
#include <vector>

class QPDFPageObjectHelper;

// What a page's content draws by name (Do): each name with the size it is drawn at, the
// sides of its unit square in the page's own space in thousandths of a point. The engine
// decides on downsampling a picture by that size, so two draws of one picture come out of it
// the same only when their sizes are the same.
struct NameDrawn {
  std::string name;
  long long width = 0;
  long long height = 0;
};

struct PageContentDraws {
  std::vector<NameDrawn> names;
  bool inlineImages = false;  // pictures written into the content itself
};

// Reads the page's content; throws what the PDF library throws on content it cannot read.
PageContentDraws ReadPageDraws(QPDFPageObjectHelper& page);
