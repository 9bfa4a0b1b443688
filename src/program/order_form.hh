#pragma once
// The answers of the inclusion order form.

#include <string>

namespace dyelist {

struct OrderForm {
  std::string bbs_name;
  std::string phone;
  std::string city;
  std::string state;
  std::string sysop;
  std::string baud_rate;
  std::string disk_mb;
  std::string registered;
  std::string registration_no;
  std::string comment1;
  std::string comment2;
};

}  // namespace dyelist
