#pragma once
// The bytes an order should produce, written out from the order file's and the letter's tables,
// for the unit tests and the end-to-end runs alike.

#include <array>
#include <string>
#include <vector>

#include "program/order_form.hh"
#include "program/publisher.hh"

namespace dyelist::testing {

// The made-up answers of the order file's worked example.
inline OrderForm ExampleForm() {
  // Built whole rather than assigned field by field: GCC 12 at -O3 takes the inlined assignments
  // of literals for overlapping copies (-Wrestrict, a false alarm).
  return OrderForm{
      .bbs_name = "The Example Board",
      .phone = "555-555-1234",
      .city = "Springfield",
      .state = "OH",
      .sysop = "Jane Doe",
      .baud_rate = "14400",
      .disk_mb = "40",
      .registered = "N",
      .registration_no = "TEST-DRIVE",
      .comment1 = "Files, games and message areas",
      .comment2 = "Open 24 hours",
  };
}

// Its four listing lines as the order file and the printed letter carry them, without line ends.
inline const std::array<std::string, 4> kExampleListing = {
    "  The Example Board             555-555-1234     Springfield              OH",
    "  Jane Doe                      TEST-DRIVE       14400                    40",
    "  Files, games and message areas",
    "  Open 24 hours",
};

inline const char* const kLetterLabels[] = {
    "The name of my Wildcat! BBS is: ",
    "My BBS's phone number is: ",
    "My BBS is located in the city of: ",
    "My BBS is located in the state of: ",
    "The SysOp's name is: ",
    "My Wildcat! registration number is: ",
    "The highest baud rate is: ",
    "The HD's capacity in MBs is: ",
};

// The fields of the letter's label and field pairs, in their order.
inline std::array<const std::string*, 8> PairFields(const OrderForm& f) {
  return {&f.bbs_name, &f.phone,           &f.city,      &f.state,
          &f.sysop,    &f.registration_no, &f.baud_rate, &f.disk_mb};
}

// INCLUDE.FRM around its listing lines.
inline std::string OrderFileBytes(const std::vector<std::string>& listing) {
  const std::string rule = " " + std::string(78, '\xCD') + "\r\n";
  std::string out =
      " \r\n"
      " Please include my Wildcat! BBS in your\r\n"
      " Panterrestria Wildcat! Bulletin Board Directory.\r\n"
      " Enter it as per the copy which follows.\r\n"
      " \r\n" +
      rule;
  for (const std::string& line : listing) out += line + "\r\n";
  return out + rule + " \r\n ***END***\r\n";
}

// The printed letter for a form whose fields break no line, around the given listing lines.
inline std::string LetterBytes(const OrderForm& f, const std::array<std::string, 4>& listing) {
  std::string out = "\r\n\r\nTO:  ZEPHRA ENTERPRISES\r\n";
  out += "       " + std::string(publisher::kPostBox) + "\r\n";
  out += "   " + std::string(publisher::kCityLine) + "\r\n";
  out += "\r\n\r\n\r\nGentlemen;\r\n";
  out += "Please include my Wildcat! BBS in your Panterrestria Wildcat! BBS Directory.\r\n";
  out += "I have listed the necessary information below.\r\n\r\n\r\n";
  out += std::string(79, '=') + "\r\n\r\n\r\n\r\n";
  const auto fields = PairFields(f);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += kLetterLabels[i] + *fields[i] + "\r\n";
  }
  out += "\r\nHere are my 2 comment lines:\r\n\r\n" + f.comment1 + "\r\n\r\n" + f.comment2 + "\r\n";
  out += "\r\n\r\n\r\n" + std::string(79, '-') + "\r\n";
  for (const std::string& line : listing) out += line + "\r\n";
  out += std::string(79, '-') + "\r\n\r\n Thank you,\r\n\r\n\r\n\r\n" + f.sysop + "\r\n";
  return out;
}

// The answers of `form` in the order the form asks them; question 9 only when it is asked.
inline std::vector<std::string> AnswersInOrder(const OrderForm& form) {
  std::vector<std::string> out;
  const bool not_registered = form.registered == "N" || form.registered == "n";
  for (const std::string* answer :
       {&form.bbs_name, &form.phone, &form.city, &form.state, &form.sysop, &form.baud_rate,
        &form.disk_mb, &form.registered, &form.registration_no, &form.comment1, &form.comment2}) {
    if (answer == &form.registration_no && not_registered) continue;
    out.push_back(*answer);
  }
  return out;
}

}  // namespace dyelist::testing
