// Function names from the COFF symbol tables of the loaded modules. The compiler keeps its
// functions' full (mangled) names there, which DbgHelp does not give for our modules: on
// Windows it reads only PDB files, and Wine's reads the DWARF names without their scope.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class VrWin32CoffSymbols {
public:
    // The raw name of the function around address in the module loaded at base, and its
    // start; false when the module's file has no symbol table or none lies below address.
    bool find(uintptr_t base, uintptr_t address, std::string& name, uintptr_t& start);

private:
    struct Symbol {
        uintptr_t address;
        std::string name;
    };
    using Table = std::vector<Symbol>;
    static Table load(uintptr_t base);

    std::map<uintptr_t, Table> modules;
};
