#include "engine/page_draws.h"

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <array>
#include <cmath>

namespace {

using Matrix = std::array<double, 6>;

constexpr Matrix kIdentity{1, 0, 0, 1, 0, 0};

// The matrix m applied first, then n (a cm operator's m onto the current matrix n).
Matrix Concatenate(const Matrix& m, const Matrix& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3],        m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3], m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

long long Thousandths(double length) {
  return std::llround(length * 1000);
}

// Follows the graphics state's matrix through q, Q and cm, and notes each Do with the
// matrix's scale at that moment.
class DrawReader : public QPDFObjectHandle::ParserCallbacks {
 public:
  using ParserCallbacks::handleObject;
  void handleObject(QPDFObjectHandle object) override {
    if (object.isInlineImage()) draws.inlineImages = true;
    if (!object.isOperator()) {
      m_operands.push_back(object);
      return;
    }
    Operator(object.getOperatorValue());
    m_operands.clear();
  }
  void handleEOF() override {}

  PageContentDraws draws;

 private:
  void Operator(const std::string& name) {
    if (name == "q") {
      m_saved.push_back(m_matrix);
    } else if (name == "Q" && !m_saved.empty()) {
      m_matrix = m_saved.back();
      m_saved.pop_back();
    } else if (name == "cm") {
      Concatenate();
    } else if (name == "Do" && m_operands.size() == 1 && m_operands[0].isName()) {
      draws.names.push_back({m_operands[0].getName(), Thousandths(std::hypot(m_matrix[0], m_matrix[1])),
                             Thousandths(std::hypot(m_matrix[2], m_matrix[3]))});
    }
  }

  void Concatenate() {
    if (m_operands.size() != 6) return;
    Matrix m{};
    for (size_t index = 0; index < 6; ++index) {
      if (!m_operands[index].isNumber()) return;
      m[index] = m_operands[index].getNumericValue();
    }
    m_matrix = ::Concatenate(m, m_matrix);
  }

  Matrix m_matrix = kIdentity;
  std::vector<Matrix> m_saved;
  std::vector<QPDFObjectHandle> m_operands;
};

}  // namespace

PageContentDraws ReadPageDraws(QPDFPageObjectHelper& page) {
  DrawReader reader;
  page.parseContents(&reader);
  return reader.draws;
}
