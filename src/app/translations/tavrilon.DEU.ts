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
</TS>
