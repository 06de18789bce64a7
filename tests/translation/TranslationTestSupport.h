// Helpers of the translation tests: a service with a known locale and translation files
// read from memory.
#pragma once

#include "QBuffer.h"
#include "QTrans.h"
#include "VrTestSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables for one test and restores them afterwards.
class EnvironmentOverride {
public:
    EnvironmentOverride() = default;
    ~EnvironmentOverride()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                vrTestSetEnvironment(it->first.c_str(), it->second->c_str());
            else
                vrTestUnsetEnvironment(it->first.c_str());
        }
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            vrTestSetEnvironment(name, value);
        else
            vrTestUnsetEnvironment(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

inline void readText(QTrans& service, const std::string& text)
{
    QBuffer buffer(text.data(), int64_t(text.size()));
    service.readTranslationFile(buffer);
}

// A service for the language DE and the region AT, whatever the machine's locale.
class TranslationTest : public testing::Test {
protected:
    TranslationTest()
    {
        environment.set("LC_ALL", "C");
        service.emplace();
        service->setLanguageOverride("de");
        service->setCountryOverride("at");
    }

    EnvironmentOverride environment;
    std::optional<QTrans> service;
};
