// ClientRecord.h - one client (a row of TblClient) in memory, copied by value.
//
// Strings are empty and the three dates 0.0 (valid) after construction; the
// integers must be set before a write, since every write stores them.
// m_displayName is FirstName + " " + LastName, built whenever a row is read.
#ifndef TAVIMO_STORAGE_CLIENTRECORD_H
#define TAVIMO_STORAGE_CLIENTRECORD_H

#include "OleDateTime.h"

#include <cstdint>
#include <string>

struct ClientRecord {
    int32_t ClientID = 0;
    std::string Alias;       // at most 10 characters
    std::string FirstName;
    std::string LastName;
    OleDateTime Birthday;
    int16_t Sex = 0;         // 0 male, any other value female
    std::string Diagnosis;
    std::string Street;
    std::string City;
    std::string State;       // at most 2 characters
    int32_t Zip = 0;
    int32_t WorkPhone = 0;
    int32_t HomePhone = 0;
    std::string Email;
    std::string AddInfo;
    OleDateTime DateCreated;
    OleDateTime DateUpdated;
    std::string Medications;
    std::string m_displayName;
    std::string csWorkPhone;
    std::string csHomePhone;

    /// FirstName + " " + LastName.
    void BuildDisplayName() { m_displayName = FirstName + " " + LastName; }
};

#endif
