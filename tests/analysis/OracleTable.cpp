// OracleTable.cpp - golden tables made by oracles/make_oracles.py.
#include "OracleTable.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <sstream>

// Parses a table once, in the constructor, into a sorted map from key to numbers; lookups then
// only read that map. The typed getters go through Get, so a missing key is reported there as a
// test failure and the caller carries on with an empty list or 0.
OracleTable::OracleTable(const std::string& fileName) {
    std::istringstream in(testenv::ReadFile(testenv::SourceDir() + "/tests/analysis/oracles/" + fileName));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        // Indexing creates the row, so a key without numbers still exists, and a repeated key
        // appends to its earlier row.
        std::vector<double>& row = m_rows[key];
        std::string token;
        while (fields >> token) row.push_back(std::stod(token));
    }
}

const std::vector<double>& OracleTable::Get(const std::string& key) const {
    // Static because the function returns a reference that must outlive the call.
    static const std::vector<double> empty;
    auto it = m_rows.find(key);
    if (it == m_rows.end()) {
        ADD_FAILURE() << "oracle key missing: " << key;
        return empty;
    }
    return it->second;
}

std::vector<float> OracleTable::GetFloats(const std::string& key) const {
    const std::vector<double>& v = Get(key);
    return std::vector<float>(v.begin(), v.end());
}

std::vector<std::complex<double>> OracleTable::GetComplex(const std::string& key) const {
    const std::vector<double>& v = Get(key);
    std::vector<std::complex<double>> c;
    // A trailing value without a partner is dropped.
    for (size_t i = 0; i + 1 < v.size(); i += 2) c.emplace_back(v[i], v[i + 1]);
    return c;
}

double OracleTable::GetScalar(const std::string& key) const {
    const std::vector<double>& v = Get(key);
    return v.empty() ? 0.0 : v[0];
}

std::vector<std::string> OracleTable::Keys(const std::string& prefix) const {
    std::vector<std::string> keys;
    // The map is sorted, so the matches are contiguous from lower_bound on.
    for (auto it = m_rows.lower_bound(prefix); it != m_rows.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        keys.push_back(it->first);
    return keys;
}
