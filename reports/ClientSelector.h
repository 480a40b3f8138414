// ClientSelector.h - the current client, as the exports read and change it.
//
// The application implements it over its own selection (which also stores
// the choice in the settings row); tests use a plain one. UI thread only.
#ifndef TAVIMO_REPORTS_CLIENTSELECTOR_H
#define TAVIMO_REPORTS_CLIENTSELECTOR_H

class ClientSelector {
public:
    virtual ~ClientSelector() = default;
    /// ClientID of the current client (0: none).
    virtual int GetClientId() const = 0;
    /// Makes the client with that ClientID the current one.
    virtual void SelectClient(int clientId) = 0;
};

#endif
