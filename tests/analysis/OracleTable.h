// OracleTable.h - golden tables made by oracles/make_oracles.py (numpy/scipy).
//
// Each line of a table is a key followed by numbers; lines starting with '#'
// are comments. Complex values are stored as re im pairs.
#ifndef TAVIMO_TESTS_ORACLETABLE_H
#define TAVIMO_TESTS_ORACLETABLE_H

#include <complex>
#include <map>
#include <string>
#include <vector>

class OracleTable {
public:
    /// Reads tests/analysis/oracles/<fileName> of the source tree.
    explicit OracleTable(const std::string& fileName);

    bool Loaded() const { return !m_rows.empty(); }
    bool Has(const std::string& key) const { return m_rows.count(key) != 0; }
    /// The numbers of a key; a missing key fails the test and gives an empty list.
    const std::vector<double>& Get(const std::string& key) const;
    std::vector<float> GetFloats(const std::string& key) const;
    std::vector<std::complex<double>> GetComplex(const std::string& key) const;
    double GetScalar(const std::string& key) const;
    /// Keys that start with prefix, in sorted order.
    std::vector<std::string> Keys(const std::string& prefix) const;

private:
    std::map<std::string, std::vector<double>> m_rows;
};

#endif
