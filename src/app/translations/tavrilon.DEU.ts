<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TMainFrm</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit/View</source>
        <translation>&amp;Bearbeiten/Ansicht</translation>
    </message>
    <message>
        <source>T&amp;avrilon Device</source>
        <translation>T&amp;avrilon-Gerät</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Graph</source>
        <translation>&amp;Grafik</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Berichte</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Sp&amp;ecial</source>
        <translation>Sp&amp;eziell</translation>
    </message>
    <message>
        <source>Prof&amp;iles</source>
        <translation>Prof&amp;ile</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Ex&amp;port as</source>
        <translation>Ex&amp;portieren als</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Propert&amp;ies</source>
        <translation>Eigenscha&amp;ften</translation>
    </message>
    <message>
        <source>R&amp;ecent Files</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>P&amp;rinter Setup</source>
        <translation>D&amp;ruckereinrichtung</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>View &amp;Status</source>
        <translation>&amp;Status anzeigen</translation>
    </message>
    <message>
        <source>&amp;View Parameters</source>
        <translation>&amp;Parameter anzeigen</translation>
    </message>
    <message>
        <source>&amp;New Parameters</source>
        <translation>&amp;Neue Parameter</translation>
    </message>
    <message>
        <source>&amp;Edit Parameters</source>
        <translation>Parameter &amp;bearbeiten</translation>
    </message>
    <message>
        <source>My Tavrilon &amp;Devices</source>
        <translation>Meine Tavrilon-&amp;Geräte</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über...</translation>
    </message>
    <message>
        <source>&amp;Legend</source>
        <translation>&amp;Legende</translation>
    </message>
    <message>
        <source>&amp;Show Comm Progress</source>
        <translation>Kommunikations&amp;fortschritt anzeigen</translation>
    </message>
    <message>
        <source>Show Communication &amp;Interfaces</source>
        <translation>Kommunikations&amp;schnittstellen anzeigen</translation>
    </message>
    <message>
        <source>&amp;Arrange</source>
        <translation>&amp;Anordnen</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>Ü&amp;berlappend</translation>
    </message>
    <message>
        <source>&amp;Minimize All</source>
        <translation>Alle &amp;minimieren</translation>
    </message>
    <message>
        <source>Tile &amp;Horizontally</source>
        <translation>&amp;Horizontal nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Tile Vertically</source>
        <translation>&amp;Vertikal nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Read Data From Tavrilon Device</source>
        <translation>Daten aus Tavrilon-Gerät &amp;lesen</translation>
    </message>
    <message>
        <source>&amp;Load Parameters Into Tavrilon Device</source>
        <translation>Parameter in Tavrilon-Gerät &amp;laden</translation>
    </message>
    <message>
        <source>&amp;Format Memory</source>
        <translation>Speicher &amp;formatieren</translation>
    </message>
    <message>
        <source>Show &amp;Clock</source>
        <translation>&amp;Uhr anzeigen</translation>
    </message>
    <message>
        <source>&amp;View Status</source>
        <translation>&amp;Status anzeigen</translation>
    </message>
    <message>
        <source>View &amp;Parameters</source>
        <translation>&amp;Parameter anzeigen</translation>
    </message>
    <message>
        <source>&amp;Initiate communications</source>
        <translation>Kommunikation &amp;starten</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Call</source>
        <translation>&amp;Anrufen</translation>
    </message>
    <message>
        <source>&amp;Hangup</source>
        <translation>Auf&amp;legen</translation>
    </message>
    <message>
        <source>File &amp;versions</source>
        <translation>Datei&amp;versionen</translation>
    </message>
    <message>
        <source>&amp;Download Firmware</source>
        <translation>Firmware &amp;herunterladen</translation>
    </message>
    <message>
        <source>&amp;Read Only New Data</source>
        <translation>Nur &amp;neue Daten lesen</translation>
    </message>
    <message>
        <source>&amp;New Profile</source>
        <translation>&amp;Neues Profil</translation>
    </message>
    <message>
        <source>&amp;Delete User Profile</source>
        <translation>Benutzerprofil &amp;löschen</translation>
    </message>
    <message>
        <source>Open a saved registration</source>
        <translation>Eine gespeicherte Aufzeichnung öffnen</translation>
    </message>
    <message>
        <source>Open status file</source>
        <translation>Statusdatei öffnen</translation>
    </message>
    <message>
        <source>Show Graph Legend</source>
        <translation>Legende der Grafik anzeigen</translation>
    </message>
    <message>
        <source>The About box</source>
        <translation>Informationen über das Programm</translation>
    </message>
    <message>
        <source>Select active language</source>
        <translation>Sprache wählen</translation>
    </message>
    <message>
        <source>Properties for TavriLon</source>
        <translation>Eigenschaften von TavriLon</translation>
    </message>
    <message>
        <source>Show recent used files</source>
        <translation>Zuletzt verwendete Dateien anzeigen</translation>
    </message>
    <message>
        <source>Quit TavriLon, prompting to save documents</source>
        <translation>TavriLon beenden, ungespeicherte Dokumente abfragen</translation>
    </message>
    <message>
        <source>Read Tavrilon Device</source>
        <translation>Tavrilon-Gerät lesen</translation>
    </message>
    <message>
        <source>Load parameters into Tavrilon Device</source>
        <translation>Parameter in das Tavrilon-Gerät laden</translation>
    </message>
    <message>
        <source>Load Parameters</source>
        <translation>Parameter laden</translation>
    </message>
    <message>
        <source>Read Data</source>
        <translation>Daten lesen</translation>
    </message>
    <message>
        <source>Open Data</source>
        <translation>Daten öffnen</translation>
    </message>
    <message>
        <source>Read Status</source>
        <translation>Status lesen</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Schwedisch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italienisch</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Hauptsymbolleiste</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>No Communication Interfaces found</source>
        <translation>Keine Kommunikationsschnittstellen gefunden</translation>
    </message>
    <message>
        <source>Select Interface To Use</source>
        <translation>Zu verwendende Schnittstelle wählen</translation>
    </message>
    <message>
        <source>Failed to open file %s
%s</source>
        <translation>Datei %s konnte nicht geöffnet werden
%s</translation>
    </message>
    <message>
        <source>Failed to open Status file %s.
%s</source>
        <translation>Statusdatei %s konnte nicht geöffnet werden.
%s</translation>
    </message>
    <message>
        <source>Cannot open file %s</source>
        <translation>Datei %s kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Property value error
%s</source>
        <translation>Fehler in einem Eigenschaftswert
%s</translation>
    </message>
    <message>
        <source>&amp;Print Graph</source>
        <translation>Grafik &amp;drucken</translation>
    </message>
    <message>
        <source>Project report</source>
        <translation>Projektbericht</translation>
    </message>
    <message>
        <source>Print this document</source>
        <translation>Dieses Dokument drucken</translation>
    </message>
    <message>
        <source>Print Project report</source>
        <translation>Projektbericht drucken</translation>
    </message>
    <message>
        <source>&amp;Set Clock</source>
        <translation>Uhr &amp;stellen</translation>
    </message>
    <message>
        <source>Always Read Data</source>
        <translation>Daten immer lesen</translation>
    </message>
    <message>
        <source>Cancel current action</source>
        <translation>Aktuelle Aktion abbrechen</translation>
    </message>
    <message>
        <source>Create a new profile</source>
        <translation>Ein neues Profil anlegen</translation>
    </message>
    <message>
        <source>Delete user profile(s)</source>
        <translation>Benutzerprofil(e) löschen</translation>
    </message>
    <message>
        <source>Edit parameters</source>
        <translation>Parameter bearbeiten</translation>
    </message>
    <message>
        <source>Format Memory (skip checks)</source>
        <translation>Speicher formatieren (ohne Prüfungen)</translation>
    </message>
    <message>
        <source>Format Memory in TavriLon</source>
        <translation>Speicher im TavriLon formatieren</translation>
    </message>
    <message>
        <source>Format connected device, skipping all pre-format checks</source>
        <translation>Angeschlossenes Gerät formatieren, ohne Prüfungen vor dem Formatieren</translation>
    </message>
    <message>
        <source>Get supported versions from TavriLon</source>
        <translation>Unterstützte Versionen vom TavriLon abfragen</translation>
    </message>
    <message>
        <source>Hangup from TavriLon</source>
        <translation>Verbindung zum TavriLon beenden</translation>
    </message>
    <message>
        <source>Initialize a new parameters file</source>
        <translation>Eine neue Parameterdatei anlegen</translation>
    </message>
    <message>
        <source>Initiate coummunications with TQComm server</source>
        <translation>Kommunikation mit dem TQComm-Server aufnehmen</translation>
    </message>
    <message>
        <source>Make a Call to TavriLon</source>
        <translation>TavriLon anrufen</translation>
    </message>
    <message>
        <source>Printer settings</source>
        <translation>Druckereinstellungen</translation>
    </message>
    <message>
        <source>Set Clock in TavriLon</source>
        <translation>Uhr im TavriLon stellen</translation>
    </message>
    <message>
        <source>Show Clock in TavriLon</source>
        <translation>Uhr im TavriLon anzeigen</translation>
    </message>
    <message>
        <source>Show communication progress (Application &lt;-&gt; Server)</source>
        <translation>Kommunikationsfortschritt anzeigen (Anwendung &lt;-&gt; Server)</translation>
    </message>
    <message>
        <source>View Status in TavriLon</source>
        <translation>Status im TavriLon anzeigen</translation>
    </message>
    <message>
        <source>View parameters</source>
        <translation>Parameter anzeigen</translation>
    </message>
    <message>
        <source>View parameters in Tavrilon Device</source>
        <translation>Parameter im Tavrilon-Gerät anzeigen</translation>
    </message>
    <message>
        <source>The language module %s is damaged and was not loaded.</source>
        <translation>Das Sprachmodul %s ist beschädigt und wurde nicht geladen.</translation>
    </message>
    <message>
        <source>Cannot create folder %s</source>
        <translation>Der Ordner %s kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Close commun&amp;ications</source>
        <translation>Kommun&amp;ikation beenden</translation>
    </message>
    <message>
        <source>Data windows are not available.</source>
        <translation>Datenfenster sind nicht verfügbar.</translation>
    </message>
    <message>
        <source>Exception %s raised during print with message:&#xd;&#xa;&#x9;%s</source>
        <translation>Beim Drucken trat die Ausnahme %s auf, mit der Meldung:&#xd;&#xa;&#x9;%s</translation>
    </message>
    <message>
        <source>Failed to open Status file %s.</source>
        <translation>Die Statusdatei %s kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Failed to open Status file %s.&#xd;&#xa;%s</source>
        <translation>Die Statusdatei %s kann nicht geöffnet werden.&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Failed to open file %s&#xd;&#xa;%s</source>
        <translation>Die Datei %s kann nicht geöffnet werden&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>File %1 can&apos;t be opened.</source>
        <translation>Die Datei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>No Profile to delete</source>
        <translation>Es gibt kein Profil zum Löschen</translation>
    </message>
    <message>
        <source>Profile: </source>
        <translation>Profil: </translation>
    </message>
    <message>
        <source>Property value error&#xd;&#xa;%s</source>
        <translation>Fehlerhafter Eigenschaftswert&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>The parameters of the device were read into %s, but no parameter window is available to show them.</source>
        <translation>Die Parameter des Geräts wurden in %s gelesen, aber kein Parameterfenster ist verfügbar, um sie anzuzeigen.</translation>
    </message>
    <message>
        <source>The status of the device was read into %s, but no status window is available to show it.</source>
        <translation>Der Status des Geräts wurde in %s gelesen, aber kein Statusfenster ist verfügbar, um ihn anzuzeigen.</translation>
    </message>
    <message>
        <source>The system printer &quot;%s&quot; is unavailable: %s.&#xd;&#xa;Print to a file instead?</source>
        <translation>Der Systemdrucker &quot;%s&quot; ist nicht verfügbar: %s.&#xd;&#xa;Stattdessen in eine Datei drucken?</translation>
    </message>
    <message>
        <source>Unexpected error: </source>
        <translation>Unerwarteter Fehler: </translation>
    </message>
</context>
<context>
    <name>TfrmLangSelect</name>
    <message>
        <source>Select language</source>
        <translation>Sprache wählen</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Schwedisch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italienisch</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The program needs to be restarted to load the new language. Close program now?</source>
        <translation>Das Programm muss neu gestartet werden, um die neue Sprache zu laden. Programm jetzt beenden?</translation>
    </message>
</context>
<context>
    <name>TStatusFrm</name>
    <message>
        <source>Memory not initialized</source>
        <translation>Speicher nicht initialisiert</translation>
    </message>
    <message>
        <source>Memory initialized, not empty</source>
        <translation>Speicher initialisiert, nicht leer</translation>
    </message>
    <message>
        <source>Memory initialized and empty</source>
        <translation>Speicher initialisiert und leer</translation>
    </message>
    <message>
        <source>Data read</source>
        <translation>Daten gelesen</translation>
    </message>
    <message>
        <source>Data not read</source>
        <translation>Daten nicht gelesen</translation>
    </message>
    <message>
        <source>Valid</source>
        <translation>Gültig</translation>
    </message>
    <message>
        <source>Checksum failure</source>
        <translation>Prüfsummenfehler</translation>
    </message>
    <message>
        <source>Status: </source>
        <translation>Status: </translation>
    </message>
    <message>
        <source>Unit id</source>
        <translation>Geräte-ID</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Max G</source>
        <translation>Max. G</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Ladung</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Pufferbatterie</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TLegendFrm</name>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
    <message>
        <source>Tilt bar</source>
        <translation>Neigungsbalken</translation>
    </message>
    <message>
        <source>Channel + Position</source>
        <translation>Kanal + Position</translation>
    </message>
    <message>
        <source>Acceleration + Angle</source>
        <translation>Beschleunigung + Winkel</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Vibration</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>U/D</source>
        <translation>Kopfüber</translation>
    </message>
    <message>
        <source>Moisture</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>GPS Data</source>
        <translation>GPS-Daten</translation>
    </message>
    <message>
        <source>GPS Error</source>
        <translation>GPS-Fehler</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About TavriLon</source>
        <translation>Über TavriLon</translation>
    </message>
    <message>
        <source>Visit us online at</source>
        <translation>Besuchen Sie uns im Internet unter</translation>
    </message>
    <message>
        <source>&amp;Modules</source>
        <translation>&amp;Module</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TLoadedModulesFrm</name>
    <message>
        <source>Loaded Modules</source>
        <translation>Geladene Module</translation>
    </message>
    <message>
        <source>Instance</source>
        <translation>Instanz</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TTqDataFrm</name>
    <message>
        <source>LibreOffice Calc is not installed</source>
        <translation>LibreOffice Calc ist nicht installiert</translation>
    </message>
    <message>
        <source>&amp;Graph</source>
        <translation>&amp;Grafik</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Berichte</translation>
    </message>
    <message>
        <source>Z&amp;oom</source>
        <translation>Z&amp;oom</translation>
    </message>
    <message>
        <source>Acc &amp;X</source>
        <translation>Beschl. &amp;X</translation>
    </message>
    <message>
        <source>Acc &amp;Y</source>
        <translation>Beschl. &amp;Y</translation>
    </message>
    <message>
        <source>Acc &amp;Z</source>
        <translation>Beschl. &amp;Z</translation>
    </message>
    <message>
        <source>&amp;Rh</source>
        <translation>&amp;Feuchte</translation>
    </message>
    <message>
        <source>&amp;Temp</source>
        <translation>&amp;Temperatur</translation>
    </message>
    <message>
        <source>&amp;Pressure</source>
        <translation>&amp;Druck</translation>
    </message>
    <message>
        <source>T&amp;ilt</source>
        <translation>&amp;Neigung</translation>
    </message>
    <message>
        <source>&amp;GPS</source>
        <translation>&amp;GPS</translation>
    </message>
    <message>
        <source>&amp;Angle</source>
        <translation>&amp;Winkel</translation>
    </message>
    <message>
        <source>&amp;External Switch</source>
        <translation>&amp;Externer Schalter</translation>
    </message>
    <message>
        <source>A&amp;dd Comment</source>
        <translation>Kommentar &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Export to &amp;browser</source>
        <translation>In den &amp;Browser exportieren</translation>
    </message>
    <message>
        <source>&amp;Set Scale</source>
        <translation>&amp;Skala einstellen</translation>
    </message>
    <message>
        <source>&amp;Zoom in</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Zoom &amp;All</source>
        <translation>&amp;Alles zeigen</translation>
    </message>
    <message>
        <source>&amp;Link to Excel</source>
        <translation>Mit Excel &amp;verknüpfen</translation>
    </message>
    <message>
        <source>&amp;Print Graph</source>
        <translation>Grafik &amp;drucken</translation>
    </message>
    <message>
        <source>P&amp;roject report</source>
        <translation>P&amp;rojektbericht</translation>
    </message>
    <message>
        <source>&amp;Acc Histogram</source>
        <translation>Beschleunigungs-&amp;Histogramm</translation>
    </message>
    <message>
        <source>&amp;Top 10 acc values</source>
        <translation>&amp;Top-10-Beschleunigungswerte</translation>
    </message>
    <message>
        <source>Select Sensor</source>
        <translation>Sensor wählen</translation>
    </message>
    <message>
        <source>Select %s sensor</source>
        <translation>Sensor für %s wählen</translation>
    </message>
    <message>
        <source>Internal sensor</source>
        <translation>Interner Sensor</translation>
    </message>
    <message>
        <source>Ext. sensor %d</source>
        <translation>Ext. Sensor %d</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>Loading data...</source>
        <translation>Daten werden geladen...</translation>
    </message>
    <message>
        <source>File contains no data!</source>
        <translation>Die Datei enthält keine Daten!</translation>
    </message>
    <message>
        <source>Close &amp;Link to Excel</source>
        <translation>&amp;Verknüpfung mit Excel beenden</translation>
    </message>
    <message>
        <source>Closing link to excel...</source>
        <translation>Verknüpfung mit Excel wird beendet...</translation>
    </message>
    <message>
        <source>Comments has been modified. Save changes?</source>
        <translation>Die Kommentare wurden geändert. Änderungen speichern?</translation>
    </message>
    <message>
        <source>Failed to open web browser.&#xd;&#xa;URL: %s</source>
        <translation>Der Webbrowser kann nicht geöffnet werden.&#xd;&#xa;URL: %s</translation>
    </message>
    <message>
        <source>Failed to save comments&#xd;&#xa;%s</source>
        <translation>Die Kommentare können nicht gespeichert werden&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Fileformat not supported. Please select from listed formats.</source>
        <translation>Dateiformat nicht unterstützt. Bitte wählen Sie eines der aufgeführten Formate.</translation>
    </message>
    <message>
        <source>Graph is linked to Excel. Link must first be closed.</source>
        <translation>Die Grafik ist mit Excel verknüpft. Die Verknüpfung muss zuerst beendet werden.</translation>
    </message>
    <message>
        <source>Initial graph value invalid&#xd;&#xa;%s</source>
        <translation>Ungültiger Anfangswert der Grafik&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Saving %s failed: %s</source>
        <translation>Speichern von %s fehlgeschlagen: %s</translation>
    </message>
    <message>
        <source>Show near value is turned off when using filter.</source>
        <translation>Die Anzeige des nächsten Werts ist ausgeschaltet, solange ein Filter verwendet wird.</translation>
    </message>
    <message>
        <source>Show near value is turned on again.</source>
        <translation>Die Anzeige des nächsten Werts ist wieder eingeschaltet.</translation>
    </message>
    <message>
        <source>The link to the spreadsheet could not be made:&#xd;&#xa;%s</source>
        <translation>Die Verknüpfung mit der Tabellenkalkulation kann nicht hergestellt werden:&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>The local web server is not available.</source>
        <translation>Der lokale Webserver ist nicht verfügbar.</translation>
    </message>
</context>
<context>
    <name>TParamFrmEx</name>
    <message>
        <source>%s stopped: %s</source>
        <translation>%s abgebrochen: %s</translation>
    </message>
    <message>
        <source>%s failed: %s</source>
        <translation>%s fehlgeschlagen: %s</translation>
    </message>
    <message>
        <source> - Missing APN</source>
        <translation> - APN fehlt</translation>
    </message>
    <message>
        <source> - Missing Alarm number.</source>
        <translation> - Alarmnummer fehlt.</translation>
    </message>
    <message>
        <source>Alarms will NOT be sent!</source>
        <translation>Alarme werden NICHT gesendet!</translation>
    </message>
    <message>
        <source>Alarms will NOT be sent. Are you sure you want to continue?</source>
        <translation>Alarme werden NICHT gesendet. Möchten Sie wirklich fortfahren?</translation>
    </message>
    <message>
        <source>GSM Alarm configuration errors:</source>
        <translation>Fehler in der GSM-Alarmkonfiguration:</translation>
    </message>
    <message>
        <source>Invalid GPS interval</source>
        <translation>Ungültiges GPS-Intervall</translation>
    </message>
    <message>
        <source>Not logical start and end time</source>
        <translation>Start- und Endzeit passen nicht zusammen</translation>
    </message>
    <message>
        <source>Save changes before loading parameters into Tavrilon device?</source>
        <translation>Änderungen speichern, bevor die Parameter in das Tavrilon-Gerät geladen werden?</translation>
    </message>
    <message>
        <source>Failed to save parameters.&#xd;&#xa;%1</source>
        <translation>Die Parameter konnten nicht gespeichert werden.&#xd;&#xa;%1</translation>
    </message>
    <message>
        <source>Failed to save parameters.&#xd;&#xa;%s</source>
        <translation>Die Parameter konnten nicht gespeichert werden.&#xd;&#xa;%s</translation>
    </message>
    <message>
        <source>Error downloading parameters into Tavrilon Device. Aborting.</source>
        <translation>Fehler beim Laden der Parameter in das Tavrilon-Gerät. Der Vorgang wird abgebrochen.</translation>
    </message>
    <message>
        <source>Load failed: Communication Error.</source>
        <translation>Laden fehlgeschlagen: Kommunikationsfehler.</translation>
    </message>
    <message>
        <source>Loading of parameters is aborted!!</source>
        <translation>Das Laden der Parameter wurde abgebrochen!!</translation>
    </message>
    <message>
        <source>The Tavrilon device&apos;s firmware is older than this parameter set needs: read the parameters from the device, set them again and load them.</source>
        <translation>Die Firmware des Tavrilon-Geräts ist älter, als dieser Parametersatz es verlangt: Lesen Sie die Parameter aus dem Gerät, stellen Sie sie neu ein und laden Sie sie.</translation>
    </message>
    <message>
        <source>This parameter set was made for older Tavrilon device firmware: read the parameters from the device, set them again and load them.</source>
        <translation>Dieser Parametersatz wurde für eine ältere Firmware des Tavrilon-Geräts erstellt: Lesen Sie die Parameter aus dem Gerät, stellen Sie sie neu ein und laden Sie sie.</translation>
    </message>
    <message>
        <source>The new parameters did not read back whole. Nothing was changed in the Tavrilon device.</source>
        <translation>Die neuen Parameter ließen sich nicht vollständig zurücklesen. Im Tavrilon-Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The parameters read from the Tavrilon device are damaged. Nothing was changed in it. Read them again, or have the device checked if they stay damaged.</source>
        <translation>Die aus dem Tavrilon-Gerät gelesenen Parameter sind beschädigt. Im Gerät wurde nichts geändert. Lesen Sie sie erneut, oder lassen Sie das Gerät prüfen, wenn sie beschädigt bleiben.</translation>
    </message>
    <message>
        <source>The parameters read from the Tavrilon device cannot be read as its own. Nothing was changed in it.</source>
        <translation>Die aus dem Tavrilon-Gerät gelesenen Parameter lassen sich nicht als seine eigenen lesen. Im Gerät wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The connected Tavrilon device is %1, but the parameters were set up for %2.&#xd;&#xa;&#xd;&#xa;Load them into %1 anyway?</source>
        <translation>Das angeschlossene Tavrilon-Gerät ist %1, die Parameter wurden aber für %2 eingerichtet.&#xd;&#xa;&#xd;&#xa;Trotzdem in %1 laden?</translation>
    </message>
    <message>
        <source>The parameters were set up for %1. Nothing was changed in %2.</source>
        <translation>Die Parameter wurden für %1 eingerichtet. In %2 wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The file %1 is damaged or is not a parameter file.</source>
        <translation>Die Datei %1 ist beschädigt oder keine Parameterdatei.</translation>
    </message>
    <message>
        <source>No loader is available: parameters cannot be loaded into a device.</source>
        <translation>Es ist kein Ladeprogramm verfügbar: Parameter können nicht in ein Gerät geladen werden.</translation>
    </message>
    <message>
        <source>Default parameters saved.</source>
        <translation>Standardparameter gespeichert.</translation>
    </message>
    <message>
        <source>Save changes before closing?</source>
        <translation>Änderungen vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Warning! Scheduled alarm period contains no alarms!</source>
        <translation>Warnung! Die geplante Alarmperiode enthält keine Alarme!</translation>
    </message>
    <message>
        <source> [Read Only]</source>
        <translation> [Schreibgeschützt]</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Laden</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Read</source>
        <translation>L&amp;esen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>Battery type: </source>
        <translation>Batterietyp: </translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Edit profile </source>
        <translation>Profil bearbeiten </translation>
    </message>
    <message>
        <source>Estimated Battery Usage:</source>
        <translation>Geschätzter Batterieverbrauch:</translation>
    </message>
    <message>
        <source>No device selected</source>
        <translation>Kein Gerät ausgewählt</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Parameters defined for device:</source>
        <translation>Parameter festgelegt für Gerät:</translation>
    </message>
    <message>
        <source>Primary %.0f mAh , Secondary %.0f mAh</source>
        <translation>Primär %.0f mAh , Sekundär %.0f mAh</translation>
    </message>
    <message>
        <source>S&amp;elect Tavrilon Device</source>
        <translation>Tavrilon-Gerät &amp;auswählen</translation>
    </message>
    <message>
        <source>Save Parameter File</source>
        <translation>Parameterdatei speichern</translation>
    </message>
    <message>
        <source>Select art.no and battery under Tavrilon Device Details</source>
        <translation>Wählen Sie Art.-Nr. und Batterie unter Tavrilon-Gerätedetails</translation>
    </message>
    <message>
        <source>Target Tavrilon Device</source>
        <translation>Ziel-Tavrilon-Gerät</translation>
    </message>
    <message>
        <source>Tavrilon Device &amp;Details</source>
        <translation>Tavrilon-Geräte&amp;details</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Acc Registration level to low for selected device on one or more channels and will be adjusted to %1 G</source>
        <translation>Die Registrierschwelle der Beschleunigung ist für das gewählte Gerät auf einem oder mehreren Kanälen zu niedrig und wird auf %1 G angehoben</translation>
    </message>
    <message>
        <source>Acc Alarm level to low for selected device on one or more channels and will be adjusted to %1 G</source>
        <translation>Die Alarmschwelle der Beschleunigung ist für das gewählte Gerät auf einem oder mehreren Kanälen zu niedrig und wird auf %1 G angehoben</translation>
    </message>
    <message>
        <source>The setting %1 in %2 is empty.</source>
        <translation>Die Einstellung %1 in %2 ist leer.</translation>
    </message>
    <message>
        <source>The setting %1 in %2 is not a number.</source>
        <translation>Die Einstellung %1 in %2 ist keine Zahl.</translation>
    </message>
    <message>
        <source>The record period from %1 to %2 is too long: the latest stop allowed is %3.</source>
        <translation>Der Aufzeichnungszeitraum von %1 bis %2 ist zu lang: Das späteste erlaubte Ende ist %3.</translation>
    </message>
    <message>
        <source>Scheduled period %1 (%2 to %3) stops before it starts.</source>
        <translation>Die Zeitplanperiode %1 (%2 bis %3) endet, bevor sie beginnt.</translation>
    </message>
    <message>
        <source>Scheduled period %1 (%2 to %3) lies outside the record period (%4 to %5).</source>
        <translation>Die Zeitplanperiode %1 (%2 bis %3) liegt außerhalb des Aufzeichnungszeitraums (%4 bis %5).</translation>
    </message>
</context>
<context>
    <name>tavrilon::TDateTimeFrm</name>
    <message>
        <source>%1 is no date: %2 has %3 days.</source>
        <translation>%1 ist kein gültiges Datum: %2 hat %3 Tage.</translation>
    </message>
    <message>
        <source>The year &quot;%2&quot; in %1 cannot be read. Type it with four digits, or with two for the years %3 to %4.</source>
        <translation>Das Jahr &quot;%2&quot; in %1 ist nicht lesbar. Geben Sie es mit vier Ziffern ein oder mit zwei für die Jahre %3 bis %4.</translation>
    </message>
    <message>
        <source>%1 lies before the earliest date allowed here, %2.</source>
        <translation>%1 liegt vor dem frühesten hier erlaubten Zeitpunkt, %2.</translation>
    </message>
    <message>
        <source>%1 lies after the latest date allowed here, %2.</source>
        <translation>%1 liegt nach dem spätesten hier erlaubten Zeitpunkt, %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no date: type it as %2.</source>
        <translation>&quot;%1&quot; ist kein Datum: Geben Sie es ein wie %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no time: type it as %2.</source>
        <translation>&quot;%1&quot; ist keine Uhrzeit: Geben Sie sie ein wie %2.</translation>
    </message>
    <message>
        <source>%1 is no date: there is no day %2.</source>
        <translation>%1 ist kein gültiges Datum: Einen Tag %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no date: there is no month %2.</source>
        <translation>%1 ist kein gültiges Datum: Einen Monat %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no time: there is no hour %2.</source>
        <translation>%1 ist keine gültige Uhrzeit: Eine Stunde %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no time: there is no minute %2.</source>
        <translation>%1 ist keine gültige Uhrzeit: Eine Minute %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is no time: there is no second %2.</source>
        <translation>%1 ist keine gültige Uhrzeit: Eine Sekunde %2 gibt es nicht.</translation>
    </message>
</context>
<context>
    <name>TTrmConDlg</name>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Communication progress</source>
        <translation>Kommunikationsfortschritt</translation>
    </message>
    <message>
        <source>Connecting TQ52 device</source>
        <translation>Verbindung mit dem TQ52-Gerät wird hergestellt</translation>
    </message>
    <message>
        <source>For all other communication alternatives, press the &quot;Check limit&quot;&#xa;button on the Device, a LED starts to blink.</source>
        <translation>Bei allen anderen Verbindungsarten drücken Sie die Taste &quot;Check limit&quot;&#xa;am Gerät, bis eine LED zu blinken beginnt.</translation>
    </message>
    <message>
        <source>If you use the infrared interface accessory, place it on the Device&#xa;and press the button until a LED starts to blink.</source>
        <translation>Wenn Sie das Infrarot-Zubehör verwenden, setzen Sie es auf das Gerät&#xa;und drücken Sie seine Taste, bis eine LED zu blinken beginnt.</translation>
    </message>
    <message>
        <source>Press proceed to continue.</source>
        <translation>Klicken Sie auf Weiter, um fortzufahren.</translation>
    </message>
    <message>
        <source>Proceed</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Transfering data</source>
        <translation>Daten werden übertragen</translation>
    </message>
</context>
<context>
    <name>tavrilon::TTqDataFrm</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Comment location</source>
        <translation>Position des Kommentars</translation>
    </message>
    <message>
        <source>Loading data...</source>
        <translation>Daten werden geladen...</translation>
    </message>
</context>
<context>
    <name>TSystemPrintJob</name>
    <message>
        <source>(none)</source>
        <translation>(keiner)</translation>
    </message>
    <message>
        <source>The print job for the printer &quot;%1&quot; did not reach the printing system: %2</source>
        <translation>Der Druckauftrag für den Drucker &quot;%1&quot; hat das Drucksystem nicht erreicht: %2</translation>
    </message>
    <message>
        <source>no system printer is chosen</source>
        <translation>es ist kein Systemdrucker gewählt</translation>
    </message>
    <message>
        <source>the job&apos;s file %1 could not be read whole</source>
        <translation>die Datei %1 des Auftrags konnte nicht vollständig gelesen werden</translation>
    </message>
    <message>
        <source>the job&apos;s file %1 could not be read: %2</source>
        <translation>die Datei %1 des Auftrags konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the printing system at %1 does not answer (%2)</source>
        <translation>das Drucksystem auf %1 antwortet nicht (%2)</translation>
    </message>
    <message>
        <source>the printing system does not answer</source>
        <translation>das Drucksystem antwortet nicht</translation>
    </message>
    <message>
        <source>the printing system does not know it</source>
        <translation>das Drucksystem kennt ihn nicht</translation>
    </message>
    <message>
        <source>the job was refused</source>
        <translation>der Auftrag wurde abgelehnt</translation>
    </message>
    <message>
        <source>the printing system closed the connection</source>
        <translation>das Drucksystem hat die Verbindung getrennt</translation>
    </message>
</context>
<context>
    <name>TPrintFileTarget</name>
    <message>
        <source>The file &quot;%1&quot; could not be written: %2</source>
        <translation>Die Datei &quot;%1&quot; konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; could not be written: %2</source>
        <translation>In den Ordner &quot;%1&quot; konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The print into &quot;%1&quot; was aborted before the whole document was written.</source>
        <translation>Der Druck in &quot;%1&quot; wurde abgebrochen, bevor das ganze Dokument geschrieben war.</translation>
    </message>
</context>
<context>
    <name>TUserFileWrite</name>
    <message>
        <source>Cannot write file &quot;%1&quot;. %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>Cannot write into the folder &quot;%1&quot;. %2</source>
        <translation>In den Ordner &quot;%1&quot; kann nicht geschrieben werden. %2</translation>
    </message>
</context>
<context>
    <name>TReportPreview</name>
    <message>
        <source>Page %1 / %2</source>
        <translation>Seite %1 / %2</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Writing the pages into &quot;%1&quot;...</source>
        <translation>Die Seiten werden in &quot;%1&quot; geschrieben...</translation>
    </message>
</context>
<context>
    <name>tavrilon::TReportPreview</name>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Nothing was printed: the file &quot;%1&quot; could not be written.</source>
        <translation>Es wurde nichts gedruckt: Die Datei &quot;%1&quot; konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Nothing was printed: the printer &quot;%1&quot; could not be started.</source>
        <translation>Es wurde nichts gedruckt: Der Drucker &quot;%1&quot; konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
</context>
<context>
    <name>tavrilon::TPrnProgFrm</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Page:</source>
        <translation>Seite:</translation>
    </message>
    <message>
        <source>Printer:</source>
        <translation>Drucker:</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Status: aborting print job...</source>
        <translation>Status: Druckauftrag wird abgebrochen...</translation>
    </message>
    <message>
        <source>Status: not started</source>
        <translation>Status: nicht gestartet</translation>
    </message>
    <message>
        <source>Status: print job aborted...</source>
        <translation>Status: Druckauftrag abgebrochen...</translation>
    </message>
    <message>
        <source>Status: printing...</source>
        <translation>Status: Drucken...</translation>
    </message>
    <message>
        <source>no printer?</source>
        <translation>kein Drucker?</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmRptSettings</name>
    <message>
        <source>A setting with this name already exists (might not be visible for this device). Overwrite?</source>
        <translation>Eine Einstellung mit diesem Namen ist bereits vorhanden (für dieses Gerät vielleicht nicht sichtbar). Überschreiben?</translation>
    </message>
    <message>
        <source>A setting with this name already exists. Overwrite?</source>
        <translation>Eine Einstellung mit diesem Namen ist bereits vorhanden. Überschreiben?</translation>
    </message>
    <message>
        <source>Available settings for device:</source>
        <translation>Verfügbare Einstellungen für das Gerät:</translation>
    </message>
    <message>
        <source>Available settings:</source>
        <translation>Verfügbare Einstellungen:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error reading settingsfile</source>
        <translation>Fehler beim Lesen der Einstellungsdatei</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Load report settings</source>
        <translation>Berichtseinstellungen laden</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save report settings</source>
        <translation>Berichtseinstellungen speichern</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to a %2 g logger. Overwrite it with the settings of this device?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem Gerät mit %2 g Messbereich. Mit den Einstellungen dieses Geräts überschreiben?</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to another device. Overwrite it with the settings of this device?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem anderen Gerät. Mit den Einstellungen dieses Geräts überschreiben?</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to a %2 g logger. Load it with its range of %2 g?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem Gerät mit %2 g Messbereich. Mit ihrem Messbereich von %2 g laden?</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; belongs to another device. Load it anyway?</source>
        <translation>Die Einstellung &quot;%1&quot; gehört zu einem anderen Gerät. Trotzdem laden?</translation>
    </message>
</context>
<context>
    <name>tavrilon::TfrmHistSetup</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error writing settingsfile</source>
        <translation>Fehler beim Schreiben der Einstellungsdatei</translation>
    </message>
    <message>
        <source>Histogram report setup</source>
        <translation>Einrichtung des Histogrammberichts</translation>
    </message>
    <message>
        <source>Intervall</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <source>Load settings</source>
        <translation>Einstellungen laden</translation>
    </message>
    <message>
        <source>Loaded settings:</source>
        <translation>Geladene Einstellungen:</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation>Einstellungen speichern</translation>
    </message>
    <message>
        <source>The settings file &quot;%1&quot; is full: nothing was saved.</source>
        <translation>Die Einstellungsdatei &quot;%1&quot; ist voll: Es wurde nichts gespeichert.</translation>
    </message>
</context>
<context>
    <name>TParamFrameEx</name>
    <message>
        <source>This parameter set holds dates outside the dates a Tavrilon device can hold (%1 to %2).</source>
        <translation>Dieser Parametersatz enthält Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%1 bis %2).</translation>
    </message>
    <message>
        <source>The parameter file %1 holds dates outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Parameterdatei %1 enthält Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>The parameters of the recording %1 hold dates outside the dates a Tavrilon device can hold (%2 to %3).</source>
        <translation>Die Parameter der Aufzeichnung %1 enthalten Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%2 bis %3).</translation>
    </message>
    <message>
        <source>The parameter template holds dates outside the dates a Tavrilon device can hold (%1 to %2).</source>
        <translation>Die Parametervorlage enthält Zeitpunkte außerhalb des Zeitraums, den ein Tavrilon-Gerät speichern kann (%1 bis %2).</translation>
    </message>
    <message>
        <source>The parameter file %1 holds a record period longer than a Tavrilon device records (%2 days at most).</source>
        <translation>Die Parameterdatei %1 enthält einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %2 Tage).</translation>
    </message>
    <message>
        <source>The parameters of the recording %1 hold a record period longer than a Tavrilon device records (%2 days at most).</source>
        <translation>Die Parameter der Aufzeichnung %1 enthalten einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %2 Tage).</translation>
    </message>
    <message>
        <source>The parameter template holds a record period longer than a Tavrilon device records (%1 days at most).</source>
        <translation>Die Parametervorlage enthält einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %1 Tage).</translation>
    </message>
    <message>
        <source>This parameter set holds a record period longer than a Tavrilon device records (%1 days at most).</source>
        <translation>Dieser Parametersatz enthält einen Aufzeichnungszeitraum, der länger ist, als ein Tavrilon-Gerät aufzeichnet (höchstens %1 Tage).</translation>
    </message>
    <message>
        <source>The window shows these dates instead:</source>
        <translation>Das Fenster zeigt stattdessen diese Zeitpunkte:</translation>
    </message>
    <message>
        <source>A Tavrilon device cannot record between these dates: the set needs a new record period before it can be saved or loaded.</source>
        <translation>Zwischen diesen Zeitpunkten kann ein Tavrilon-Gerät nicht aufzeichnen: Der Parametersatz braucht einen neuen Aufzeichnungszeitraum, bevor er gespeichert oder geladen werden kann.</translation>
    </message>
    <message>
        <source>The window shows these dates instead, and saves and loads what it shows:</source>
        <translation>Das Fenster zeigt stattdessen diese Zeitpunkte und speichert und lädt, was es zeigt:</translation>
    </message>
    <message>
        <source> - start time %1, shown as %2</source>
        <translation> - Startzeit %1, angezeigt als %2</translation>
    </message>
    <message>
        <source> - stop time %1, shown as %2</source>
        <translation> - Stoppzeit %1, angezeigt als %2</translation>
    </message>
    <message>
        <source> - scheduled period %1 stopping at %2, shown as %3</source>
        <translation> - Zeitplanperiode %1 mit Ende %2, angezeigt als %3</translation>
    </message>
</context>
<context>
    <name>tavrilon::TEditGGVFrm</name>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>To cannot lie before From: it was set to From, %1.</source>
        <translation>Bis kann nicht vor Von liegen: Es wurde auf Von gesetzt, %1.</translation>
    </message>
    <message>
        <source>Edit GSM Alarm Parameters</source>
        <translation>GSM-Alarmparameter bearbeiten</translation>
    </message>
    <message>
        <source>Timespan</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>Flight mode</source>
        <translation>Flugmodus</translation>
    </message>
    <message>
        <source>Alarm sources</source>
        <translation>Alarmquellen</translation>
    </message>
    <message>
        <source>Only allow alarms for:</source>
        <translation>Alarme nur zulassen für:</translation>
    </message>
    <message>
        <source>Acc</source>
        <translation>Beschl.</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Feuchte</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>External switch</source>
        <translation>Externer Schalter</translation>
    </message>
    <message>
        <source>Pressure</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>GPS options</source>
        <translation>GPS-Optionen</translation>
    </message>
    <message>
        <source>GPS always on</source>
        <translation>GPS immer an</translation>
    </message>
    <message>
        <source>GPS position required</source>
        <translation>GPS-Position erforderlich</translation>
    </message>
    <message>
        <source>GSM settings</source>
        <translation>GSM-Einstellungen</translation>
    </message>
    <message>
        <source>Receive calls</source>
        <translation>Anrufe annehmen</translation>
    </message>
    <message>
        <source>Send periodic</source>
        <translation>Periodisch senden</translation>
    </message>
    <message>
        <source>During entire timespan</source>
        <translation>Während des gesamten Zeitraums</translation>
    </message>
    <message>
        <source>Periodic, for </source>
        <translation>Periodisch, für </translation>
    </message>
    <message>
        <source>every</source>
        <translation>alle</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>The GSM modem is set to accept incomming calls periodically, but will never be switched on.</source>
        <translation>Das GSM-Modem soll Anrufe periodisch annehmen, wird aber nie eingeschaltet.</translation>
    </message>
</context>
<context>
    <name>tavrilon::TSpanEditorBase</name>
    <message>
        <source>Days:</source>
        <translation>Tage:</translation>
    </message>
    <message>
        <source>Hours:</source>
        <translation>Stunden:</translation>
    </message>
    <message>
        <source>Minutes:</source>
        <translation>Minuten:</translation>
    </message>
</context>
<context>
    <name>tavrilon::TParamFrameEx</name>
    <message>
        <source>Flight mode</source>
        <translation>Flugmodus</translation>
    </message>
    <message>
        <source>Flight mode not available for selected device</source>
        <translation>Flugmodus für das gewählte Gerät nicht verfügbar</translation>
    </message>
</context>
</TS>
