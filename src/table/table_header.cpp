/*
 * Builds the head of the table as one string, appending fixed layout texts and formatted run
 * parameters in file order.
 */
#include "table/table_header.hpp"

#include "common/line_end.hpp"
#include "common/title.hpp"
#include "table/number_format.hpp"
#include "table/table_layout.hpp"

namespace zenota {

std::string table_header(const RunParameters& p) {
  using namespace table_layout;
  std::string header{kTitleLine};
  header += kLineEnd;
  header += kDatePrefix;
  // Width 0 adds no padding: a den of 5 gives "5", and 5.5 would give "6".
  header += format_real(p.den, kDateWidth, kDateDecimals);
  header += kDateSeparator;
  header += format_real(p.mesic, kDateWidth, kDateDecimals);
  header += kDateSeparator;
  header += format_real(p.rok, kDateWidth, kDateDecimals);
  header += kLongitudePrefix;
  header += format_real(p.zemepisna_delka, kLongitudeWidth, kLongitudeDecimals);
  header += kLineEnd;
  // This second line end makes the empty third line.
  header += kLineEnd;
  header += kColumnHeading;
  header += kLineEnd;
  return header;
}

}  // namespace zenota
