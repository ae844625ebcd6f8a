<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="it">
<context>
    <name>About</name>
    <message>
        <source>Informazioni su Quorvi</source>
        <translation>About Quorvi</translation>
    </message>
    <message>
        <source>Aggiornamenti Quorvi</source>
        <translation>Quorvi updates</translation>
    </message>
    <message>
        <source>Icone di Quorvi</source>
        <translation>Quorvi icons</translation>
    </message>
    <message>
        <source>disegnate per il programma, rese con Qt SVG</source>
        <translation>drawn for the program, rendered with Qt SVG</translation>
    </message>
    <message>
        <source>finestre, stampa e anteprime</source>
        <translation>windows, printing and previews</translation>
    </message>
    <message>
        <source>archivio di preferite e ordini</source>
        <translation>store of favourites and orders</translation>
    </message>
    <message>
        <source>accesso all&apos;archivio</source>
        <translation>access to the store</translation>
    </message>
    <message>
        <source>collegamenti FTP e invio delle e-mail</source>
        <translation>FTP connections and sending e-mail</translation>
    </message>
    <message>
        <source>connessioni sicure e firme degli aggiornamenti</source>
        <translation>secure connections and update signatures</translation>
    </message>
    <message>
        <source>lettura delle foto</source>
        <translation>reading photos</translation>
    </message>
    <message>
        <source>compressione dei provini</source>
        <translation>proof compression</translation>
    </message>
    <message>
        <source>ridimensionamento delle miniature</source>
        <translation>thumbnail resizing</translation>
    </message>
    <message>
        <source>file di impostazioni</source>
        <translation>settings files</translation>
    </message>
    <message>
        <source>caratteri dei riepiloghi</source>
        <translation>fonts of the summaries</translation>
    </message>
    <message>
        <source>Listino %1</source>
        <translation>Price list %1</translation>
    </message>
    <message>
        <source>Database #: %1.0</source>
        <translation>Database #: %1.0</translation>
    </message>
    <message>
        <source> Verifica la connessione a internet e riprova più tardi.</source>
        <translation> Check your internet connection and try again later.</translation>
    </message>
    <message>
        <source>Non è stato possibile scaricare i listini: quelli già presenti non sono stati modificati.</source>
        <translation>The price lists could not be downloaded: the ones already here are unchanged.</translation>
    </message>
    <message>
        <source> e </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Non è stato possibile scaricare %1: %2.</source>
        <translation>%1 could not be downloaded: %2.</translation>
    </message>
    <message>
        <source>il listino già presente non è stato modificato</source>
        <translation>the price list already here is unchanged</translation>
    </message>
    <message>
        <source>i listini già presenti non sono stati modificati</source>
        <translation>the price lists already here are unchanged</translation>
    </message>
    <message>
        <source>Cerca aggiornamenti</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>Scarica listini</source>
        <translation>Download price lists</translation>
    </message>
    <message>
        <source>Ordini...</source>
        <translation>Orders...</translation>
    </message>
    <message>
        <source>Impostazioni...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Visualizzatore di provini fotografici</source>
        <translation>Photo proof viewer</translation>
    </message>
    <message>
        <source>Informazioni</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Ringraziamenti</source>
        <translation>Credits</translation>
    </message>
    <message>
        <source>Aggiornamenti</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Visualizzatore provini fotografici</source>
        <translation>Photo proof viewer</translation>
    </message>
    <message>
        <source>Un ringraziamento agli autori dei progetti liberi con cui è realizzato Quorvi:</source>
        <translation>Thanks to the authors of the free projects Quorvi is built with:</translation>
    </message>
    <message>
        <source>Controlla se sono disponibili nuovi aggiornamenti.</source>
        <translation>Check whether new updates are available.</translation>
    </message>
    <message>
        <source>Scarica i listini per l&apos;identità attiva. I listini presenti saranno sovrascritti.</source>
        <translation>Download the price lists of the active identity. The price lists here will be replaced.</translation>
    </message>
    <message>
        <source>4 di 4</source>
        <translation>4 of 4</translation>
    </message>
    <message>
        <source>Versione #: </source>
        <translation>Version #: </translation>
    </message>
    <message>
        <source>Autore: </source>
        <translation>Author: </translation>
    </message>
    <message>
        <source>Registro dei collegamenti per l&apos;assistenza dello studio:
</source>
        <translation>Connection log for the studio&apos;s support:
</translation>
    </message>
    <message>
        <source>Nessun aggiornamento disponibile</source>
        <translation>No updates available</translation>
    </message>
    <message>
        <source>%1 di %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Listini scaricati: i prezzi sono aggiornati.</source>
        <translation>Price lists downloaded: the prices are up to date.</translation>
    </message>
    <message>
        <source>Non è stato possibile salvare la modalità di collegamento: vale solo fino alla chiusura di Quorvi.</source>
        <translation>The connection mode could not be saved: it applies only until Quorvi closes.</translation>
    </message>
    <message>
        <source>Icona di Quorvi</source>
        <translation>Quorvi icon</translation>
    </message>
</context>
<context>
    <name>AccessoryPage</name>
    <message>
        <source>Codice</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Modello</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Prezzo</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>Quantità</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Descrizione</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Importo</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Accessori disponibili</source>
        <translation>Available accessories</translation>
    </message>
    <message>
        <source>Accessori dell&apos;ordine</source>
        <translation>Accessories in the order</translation>
    </message>
    <message>
        <source>Decrementa la quantità</source>
        <translation>Decrease the quantity</translation>
    </message>
    <message>
        <source>Incrementa la quantità</source>
        <translation>Increase the quantity</translation>
    </message>
    <message>
        <source>Accessori</source>
        <translation>Accessories</translation>
    </message>
</context>
<context>
    <name>Aiuto</name>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Guida rapida</source>
        <translation>Quick guide</translation>
    </message>
    <message>
        <source>guida rapida di Quorvi</source>
        <translation>Quorvi&apos;s quick guide</translation>
    </message>
</context>
<context>
    <name>Anagrafica</name>
    <message>
        <source>Anagrafica</source>
        <translation>Customer details</translation>
    </message>
    <message>
        <source>Se l’indirizzo dei dati personali corrisponde a quello di spedizione è sufficiente copiarlo utilizzando il tasto “Copia” qui accanto.</source>
        <translation>If the shipping address is the same as the personal one, just copy it with the “Copy” button beside.</translation>
    </message>
    <message>
        <source>Errore nei dati</source>
        <translation>Error in the details</translation>
    </message>
    <message>
        <source>Nuovo</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Salva</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Copia</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Seleziona</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Cognome</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Dati personali</source>
        <translation>Personal details</translation>
    </message>
    <message>
        <source>Nome/Cognome*</source>
        <translation>First/Last name*</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Indirizzo*</source>
        <translation>Address*</translation>
    </message>
    <message>
        <source>Indirizzo</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Cap/Città/Prov*</source>
        <translation>Postcode/Town/Prov.*</translation>
    </message>
    <message>
        <source>Cap</source>
        <translation>Postcode</translation>
    </message>
    <message>
        <source>Città</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>Provincia</source>
        <translation>Province</translation>
    </message>
    <message>
        <source>Nazione*</source>
        <translation>Country*</translation>
    </message>
    <message>
        <source>Nazione</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Telefono</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Cellulare*</source>
        <translation>Mobile*</translation>
    </message>
    <message>
        <source>Cellulare</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Mail*</source>
        <translation>E-mail*</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Dati di spedizione</source>
        <translation>Shipping details</translation>
    </message>
    <message>
        <source>Nome di spedizione</source>
        <translation>Shipping first name</translation>
    </message>
    <message>
        <source>Cognome di spedizione</source>
        <translation>Shipping last name</translation>
    </message>
    <message>
        <source>Indirizzo di spedizione</source>
        <translation>Shipping address</translation>
    </message>
    <message>
        <source>Cap di spedizione</source>
        <translation>Shipping postcode</translation>
    </message>
    <message>
        <source>Città di spedizione</source>
        <translation>Shipping town</translation>
    </message>
    <message>
        <source>Provincia di spedizione</source>
        <translation>Shipping province</translation>
    </message>
    <message>
        <source>Nazione di spedizione</source>
        <translation>Shipping country</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Cartella dei dati di Quorvi (se manca: la cartella corrente).</source>
        <translation>Folder that holds Quorvi&apos;s data (default: the current folder).</translation>
    </message>
    <message>
        <source>CARTELLA</source>
        <translation>DIR</translation>
    </message>
    <message>
        <source>Riavviato da Quorvi stesso: attende che il precedente sia chiuso.</source>
        <translation>Started again by Quorvi itself: wait until it has ended.</translation>
    </message>
    <message>
        <source>Quorvi: i provini e gli ordini del tuo studio fotografico.</source>
        <translation>Quorvi: the proofs and orders of your photo studio.</translation>
    </message>
</context>
<context>
    <name>ConfirmPayment</name>
    <message>
        <source>Conferma Pagamento</source>
        <translation>Payment Confirmation</translation>
    </message>
    <message>
        <source>Conferma pagamento Ordine</source>
        <translation>Confirm an order payment</translation>
    </message>
    <message>
        <source>Invio Mail di conferma del pagamento dell&apos;ordine selezionato</source>
        <translation>Send the payment confirmation mail for the selected order</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Elenco ordini</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>Mail di conferma</source>
        <translation>Confirmation mail</translation>
    </message>
    <message>
        <source>Numero Ordine:</source>
        <translation>Order number:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Importo:</source>
        <translation>Amount:</translation>
    </message>
    <message>
        <source>Nome:</source>
        <translation>First name:</translation>
    </message>
    <message>
        <source>Cognome:</source>
        <translation>Last name:</translation>
    </message>
    <message>
        <source>Ricevuta del pagamento</source>
        <translation>Payment receipt</translation>
    </message>
    <message>
        <source>Allega</source>
        <translation>Attach</translation>
    </message>
    <message>
        <source>Rimuovi</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Invia</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Selezionare l&apos;ordine dall&apos;elenco a sinistra</source>
        <translation>Select the order in the list on the left</translation>
    </message>
    <message>
        <source>Se in possesso allegare la ricevuta del pagamento</source>
        <translation>Attach the payment receipt if you have one</translation>
    </message>
    <message>
        <source>Invia la conferma di pagamento</source>
        <translation>Send the payment confirmation</translation>
    </message>
    <message>
        <source>PDF File (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
</context>
<context>
    <name>ConnectionMode</name>
    <message>
        <source>Modalità di collegamento al server </source>
        <translation>Connection mode for the server of </translation>
    </message>
    <message>
        <source>Attiva</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Passiva</source>
        <translation>Passive</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Impostazioni Server</source>
        <translation>Server Settings</translation>
    </message>
    <message>
        <source>Modificare l&apos;impostazione predefinita &quot;Passiva&quot; solo se non è possibile connettersi al server.</source>
        <translation>Change the default &quot;Passive&quot; only if you cannot connect to the server.</translation>
    </message>
</context>
<context>
    <name>Core</name>
    <message>
        <source>Si è verificato un errore durante la trasmissione della richiesta del codice di attivazione!<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
È necessario disporre di una connessione ad internet per poter inviare la richiesta.<byte value="xd"/>
<byte value="xd"/>
Verifica il corretto funzionamento della connessione e riprova!</source>
        <translation>The activation code request could not be sent!<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
An internet connection is needed to send the request.<byte value="xd"/>
<byte value="xd"/>
Check that your connection works and try again!</translation>
    </message>
    <message>
        <source>Mail: un solo indirizzo di posta elettronica, come nome@esempio.it</source>
        <translation>E-mail: a single e-mail address, such as name@example.com</translation>
    </message>
    <message>
        <source>Cap: cinque cifre, come 43100</source>
        <translation>Postcode: five digits, such as 43100</translation>
    </message>
    <message>
        <source>Cap di spedizione: cinque cifre, come 43100</source>
        <translation>Shipping postcode: five digits, such as 43100</translation>
    </message>
    <message>
        <source>ERRORE! Codice non valido o connessione assente.</source>
        <translation>ERROR! Invalid code or no connection.</translation>
    </message>
    <message>
        <source>Il server di posta dello studio non ha accettato le impostazioni di posta di Quorvi. Contatti lo studio fotografico: solo lo studio può correggerle.</source>
        <translation>The studio&apos;s mail server did not accept Quorvi&apos;s mail settings. Please contact the photo studio: only the studio can correct them.</translation>
    </message>
    <message>
        <source>La connessione al server di posta non è sicura (il certificato del server non è valido), quindi Quorvi non ha inviato nulla. Contatti lo studio fotografico.</source>
        <translation>The connection to the mail server is not secure (the server&apos;s certificate is not valid), so Quorvi sent nothing. Please contact the photo studio.</translation>
    </message>
    <message>
        <source>Il server di posta dello studio non risponde. Verifichi la connessione a internet e riprovi più tardi.</source>
        <translation>The studio&apos;s mail server does not answer. Check your internet connection and try again later.</translation>
    </message>
    <message>
        <source>Il server di posta dello studio ha rifiutato il messaggio. Riprovi più tardi; se l&apos;errore si ripete, contatti lo studio fotografico.</source>
        <translation>The studio&apos;s mail server refused the message. Try again later; if it happens again, contact the photo studio.</translation>
    </message>
    <message>
        <source>FOTOLIBRO: %s

Per confermare l’ordine devi scegliere le foto mancanti!</source>
        <translation>PHOTO BOOK: %s

To confirm the order you must choose the missing photos!</translation>
    </message>
    <message>
        <source>Si vuole confermare l&apos;ordine?

Dopo la conferma non potranno essere più apportate modifiche!</source>
        <translation>Confirm the order?

Once it is confirmed, it can no longer be changed!</translation>
    </message>
    <message>
        <source>Dati personali mancanti!

Devi aggiungerli per poter confermare l&apos;ordine!</source>
        <translation>Personal details missing!

You must add them to confirm the order!</translation>
    </message>
    <message>
        <source>Impossibile creare la confermare dell&apos;ordine!

Errore: 1010</source>
        <translation>The order confirmation could not be created!

Error: 1010</translation>
    </message>
    <message>
        <source>Impossibile creare la confermare dell&apos;ordine!

Errore: 1011</source>
        <translation>The order confirmation could not be created!

Error: 1011</translation>
    </message>
    <message>
        <source>Impossibile creare la confermare dell&apos;ordine!

Errore: 1012</source>
        <translation>The order confirmation could not be created!

Error: 1012</translation>
    </message>
    <message>
        <source>Ordine confermato!

ATTENZIONE!
Per completare l&apos;invio al laboratorio consegnare una copia cartacea dell&apos;ordine alla scuola.</source>
        <translation>Order confirmed!

PLEASE NOTE!
To complete sending it to the lab, hand a printed copy of the order to the school.</translation>
    </message>
    <message>
        <source>Ordine confermato!
</source>
        <translation>Order confirmed!
</translation>
    </message>
    <message>
        <source>È stata inviata una mail di conferma al suo indirizzo di posta elettronica!</source>
        <translation>A confirmation mail has been sent to your e-mail address!</translation>
    </message>
    <message>
        <source>
Sarà ora reindirizzato sulla pagina web per il pagamento su Server Sicuro di Banca Sella.</source>
        <translation>
You will now be taken to the web page for payment on Banca Sella&apos;s secure server.</translation>
    </message>
    <message>
        <source>L&apos;ordine è stato ricevuto dal laboratorio, ma non è stato possibile inviare la mail di conferma al suo indirizzo di posta elettronica.</source>
        <translation>The lab has received the order, but the confirmation mail could not be sent to your e-mail address.</translation>
    </message>
    <message>
        <source>L&apos;ordine è vuoto!

Aggiungi almeno un prodotto per poterlo confermare.</source>
        <translation>The order is empty!

Add at least one product to confirm it.</translation>
    </message>
    <message>
        <source>L&apos;ordine non può essere confermato: le sue quantità o i suoi importi sono fuori misura.

Riduci il numero di copie o togli le righe con importi non validi.</source>
        <translation>The order cannot be confirmed: its quantities or amounts are out of range.

Reduce the number of copies or remove the lines with invalid amounts.</translation>
    </message>
    <message>
        <source>L&apos;ordine era già stato ricevuto dal laboratorio: non è stato inviato di nuovo.</source>
        <translation>The lab had already received the order: it was not sent again.</translation>
    </message>
    <message>
        <source>Non è stato possibile sapere se il laboratorio ha ricevuto l&apos;ordine: la connessione si è interrotta dopo l&apos;invio.

L&apos;ordine non può più essere modificato. Confermandolo di nuovo sarà inviato ancora, identico, e il laboratorio ne terrà una sola copia.</source>
        <translation>It is not known whether the lab received the order: the connection broke off after sending.

The order can no longer be changed. Confirming it again sends it again, unchanged, and the lab keeps a single copy.</translation>
    </message>
    <message>
        <source>Invio dell&apos;ordine annullato.

L&apos;ordine non è stato inviato.</source>
        <translation>Sending the order was cancelled.

The order has not been sent.</translation>
    </message>
    <message>
        <source>L&apos;ordine è stato ricevuto dal laboratorio, ma non è stato possibile registrarlo come chiuso:
%s

La chiusura sarà completata al prossimo avvio del programma.</source>
        <translation>The lab has received the order, but it could not be recorded as closed:
%s

It will be closed the next time the program starts.</translation>
    </message>
    <message>
        <source>L&apos;ordine n. %s era stato ricevuto dal laboratorio prima della chiusura del programma: ora è registrato come chiuso e si trova nello storico ordini.</source>
        <translation>Order no. %s had reached the lab before the program closed: it is now recorded as closed and is in the order history.</translation>
    </message>
    <message>
        <source>Invio dell&apos;ordine al laboratorio in corso...</source>
        <translation>Sending the order to the lab...</translation>
    </message>
    <message>
        <source>Invio della mail di conferma in corso...</source>
        <translation>Sending the confirmation mail...</translation>
    </message>
    <message>
        <source>Aperto</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Chiuso</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Elenco Ordini inviato con successo! </source>
        <translation>Order list sent! </translation>
    </message>
    <message>
        <source>Errore durante l&apos;invio della mail!</source>
        <translation>The mail could not be sent!</translation>
    </message>
    <message>
        <source>Inserire almeno un numero di ordine prima!</source>
        <translation>Enter at least one order number first!</translation>
    </message>
    <message>
        <source>Selezionare un ordine prima!</source>
        <translation>Select an order first!</translation>
    </message>
    <message>
        <source>Spedizione tramite corriere o servizio postale</source>
        <translation>Shipping by courier or post</translation>
    </message>
    <message>
        <source>Ritiro in negozio</source>
        <translation>Collection from the shop</translation>
    </message>
    <message>
        <source>Bonifico anticipato</source>
        <translation>Bank transfer in advance</translation>
    </message>
    <message>
        <source>Carta di credito</source>
        <translation>Credit card</translation>
    </message>
    <message>
        <source>Ritiro in negozio e pagamento con Bonifico</source>
        <translation>Collect from the shop, pay by bank transfer</translation>
    </message>
    <message>
        <source>Scegli questo per ritirare presso il negozio e risparmiare le spese di spedizione.
Pagamento anticipato tramite bonifico bancario.</source>
        <translation>Choose this to collect from the shop and save the shipping costs.
Payment in advance by bank transfer.</translation>
    </message>
    <message>
        <source>Spedizione e pagamento Contrassegno</source>
        <translation>Shipping, cash on delivery</translation>
    </message>
    <message>
        <source>Spedizione tramite corriere o servizio postale. Costo della spedizione %s
Il pagamento sarà effettuato al corriere all&apos;atto della consegna. Costo Contrassegno: %s</source>
        <translation>Shipping by courier or post. Shipping cost %s
You pay the courier on delivery. Cash on delivery fee: %s</translation>
    </message>
    <message>
        <source>Contrassegno</source>
        <translation>Cash on delivery</translation>
    </message>
    <message>
        <source>Spedizione e pagamento con Bonifico</source>
        <translation>Shipping, pay by bank transfer</translation>
    </message>
    <message>
        <source>Spedizione tramite corriere o servizio postale. Costo della spedizione %s
Pagamento anticipato tramite bonifico bancario.</source>
        <translation>Shipping by courier or post. Shipping cost %s
Payment in advance by bank transfer.</translation>
    </message>
    <message>
        <source>Ritiro in negozio e pagamento con Carta di Credito</source>
        <translation>Collect from the shop, pay by credit card</translation>
    </message>
    <message>
        <source>Scegli questo per ritirare presso il negozio e risparmiare le spese di spedizione.
Pagamento anticipato tramite Carta di Credito.</source>
        <translation>Choose this to collect from the shop and save the shipping costs.
Payment in advance by credit card.</translation>
    </message>
    <message>
        <source>Spedizione e pagamento con Carta di Credito</source>
        <translation>Shipping, pay by credit card</translation>
    </message>
    <message>
        <source>Spedizione tramite corriere o servizio postale. Costo della spedizione %s
Pagamento anticipato tramite Carta di Credito.</source>
        <translation>Shipping by courier or post. Shipping cost %s
Payment in advance by credit card.</translation>
    </message>
    <message>
        <source>una mail di conferma e sarà reindirizzato sulla pagina web per il pagamento su Server Sicuro di Banca Sella.</source>
        <translation>a confirmation mail, and you will be taken to the web page for payment on Banca Sella&apos;s secure server.</translation>
    </message>
    <message>
        <source>una mail di conferma con le indicazioni per effettuare il pagamento.</source>
        <translation>a confirmation mail with the details for making the payment.</translation>
    </message>
    <message>
        <source>Ordine chiuso!

Impossibile effettuare modifiche!</source>
        <translation>Order closed!

It cannot be changed!</translation>
    </message>
    <message>
        <source>I prodotti dell&apos;ordine sono scesi sotto 25,00 €: il pagamento con carta di credito non è più possibile.

La modalità di consegna e pagamento è ora &quot;%s&quot;.</source>
        <translation>The products of the order are now below €25.00: paying by credit card is no longer possible.

The delivery and payment option is now &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>Pagamento con carta di credito per ordini da 25,00 € di prodotti.</source>
        <translation>Credit card payment for orders with products from €25.00.</translation>
    </message>
    <message>
        <source>L&apos;ordine è stato inviato al laboratorio e si attende la conferma della ricezione!

Impossibile effettuare modifiche!</source>
        <translation>The order has been sent to the lab and is waiting for the lab to confirm receipt!

It cannot be changed!</translation>
    </message>
    <message>
        <source>La foto %s del servizio %s è già stata inserita nell&apos;ordine!

1) Se si desidera aggiungere una copia, selezionare la foto

   nell&apos;ordine e aumentare il numero di copie

2) Se si desidera un formato diverso della foto, clicca su

   Aggiungi altro formato
</source>
        <translation>Photo %s of service %s is already in the order!

1) To add a copy, select the photo

   in the order and increase the number of copies

2) For another size of the photo, click

   Add another size
</translation>
    </message>
    <message>
        <source>La foto %s del servizio %s è già presente nell&apos;ordine con il formato scelto!

  1) Scegliere un nuovo formato e cliccare su Seleziona

  2) Se si desidera aggiungere una o più copie, cliccare su &quot;Annulla&quot;
     e incrementare il numero di copie
</source>
        <translation>Photo %s of service %s is already in the order in the chosen size!

  1) Choose another size and click Select

  2) To add one or more copies, click &quot;Cancel&quot;
     and increase the number of copies
</translation>
    </message>
    <message>
        <source>Indicare il formato e il numero di copie prima di salvare!</source>
        <translation>Give the size and the number of copies before saving!</translation>
    </message>
    <message>
        <source>È necessario indicare un formato per poter proseguire!
Si desidera annullare l&apos;inserimento di tutte le foto nell&apos;ordine?</source>
        <translation>A size is needed to go on!
Do you want to cancel adding all the photos to the order?</translation>
    </message>
    <message>
        <source>La foto %s del servizio %s è già stata inserita nel foto libro!</source>
        <translation>Photo %s of service %s is already in the photo book!</translation>
    </message>
    <message>
        <source>Si è sicuri di voler eliminare il fotolibro?

Tutti i dati inseriti saranno persi!</source>
        <translation>Are you sure you want to delete the photo book?

Everything entered will be lost!</translation>
    </message>
    <message>
        <source>Indicare un modello di foto libro e il servizio fotografico prima di salvare!</source>
        <translation>Choose a photo book model and the photo service before saving!</translation>
    </message>
    <message>
        <source>La foto %s del servizio %s è già stata inserita nella lista!</source>
        <translation>Photo %s of service %s is already in the list!</translation>
    </message>
    <message>
        <source>Il Video del servizio: %s, è già stato inserito nell&apos;ordine</source>
        <translation>The video of service %s is already in the order</translation>
    </message>
    <message>
        <source>L&apos;indirizzo della pagina di pagamento non è sicuro (deve iniziare con https://).

Impossibile aprire la pagina di pagamento.</source>
        <translation>The address of the payment page is not secure (it must start with https://).

The payment page cannot be opened.</translation>
    </message>
    <message>
        <source>Non è stato possibile aprire la pagina per il pagamento: nessun browser si è avviato.

L&apos;indirizzo della pagina è stato copiato negli appunti: incollalo nella barra degli indirizzi del browser.

%s</source>
        <translation>The payment page could not be opened: no browser started.

The page&apos;s address has been copied to the clipboard: paste it into your browser&apos;s address bar.

%s</translation>
    </message>
    <message>
        <source>Non è stato possibile stampare l&apos;ordine: nessuna stampante è disponibile.

Si vuole aprire il PDF dell&apos;ordine per stamparlo o salvarlo?</source>
        <translation>The order could not be printed: no printer is available.

Do you want to open the order&apos;s PDF to print or save it?</translation>
    </message>
    <message>
        <source>Non è stato possibile aprire il PDF dell&apos;ordine. Il file si trova in:

%s</source>
        <translation>The order&apos;s PDF could not be opened. The file is in:

%s</translation>
    </message>
    <message>
        <source>Alcune voci dei listini (%s) sono danneggiate e non vengono proposte.

Scaricare di nuovo i listini; se il problema resta, avvisare lo studio.</source>
        <translation>Some entries of the price lists (%s) are damaged and are not offered.

Download the price lists again; if the problem persists, tell the studio.</translation>
    </message>
    <message>
        <source>Pronto</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Nessuna foto selezionata</source>
        <translation>No photo selected</translation>
    </message>
    <message>
        <source>Nessun video in ordine</source>
        <translation>No video in the order</translation>
    </message>
    <message>
        <source>Nessun accessorio in ordine</source>
        <translation>No accessory in the order</translation>
    </message>
    <message>
        <source>Nessun fotolibro selezionato</source>
        <translation>No photo book selected</translation>
    </message>
    <message>
        <source>Foto di copertina mancante</source>
        <translation>Cover photo missing</translation>
    </message>
    <message>
        <source>La conferma di pagamento è stata inviata con successo!</source>
        <translation>The payment confirmation has been sent!</translation>
    </message>
    <message>
        <source>Errore! Impossibile inviare la conferma di pagamento!</source>
        <translation>Error! The payment confirmation could not be sent!</translation>
    </message>
    <message>
        <source>Impossibile leggere la ricevuta allegata:
%s

La conferma di pagamento non è stata inviata.
Rimuovere l&apos;allegato o sceglierne un altro e inviare di nuovo.</source>
        <translation>The attached receipt cannot be read:
%s

The payment confirmation has not been sent.
Remove the attachment or choose another one and send again.</translation>
    </message>
    <message>
        <source>La tua richiesta è stata inviata correttamente.<byte value="xd"/>
 <byte value="xd"/>
A breve riceverai sulla tua mail %s i codici di attivazione.<byte value="xd"/>
 <byte value="xd"/>
Sarà sufficiente riavviare Quorvi, inserirli nei rispettivi campi e completare l&apos;installazione.</source>
        <translation>Your request has been sent.<byte value="xd"/>
 <byte value="xd"/>
You will soon receive the activation codes at %s.<byte value="xd"/>
 <byte value="xd"/>
Then just restart Quorvi, enter them in their fields and complete the setup.</translation>
    </message>
    <message>
        <source>La tua richiesta è stata inviata correttamente.<byte value="xd"/>
 <byte value="xd"/>
A breve riceverai sulla tua mail %s i codici di attivazione.<byte value="xd"/>
 <byte value="xd"/>
Una volta ricevuto il codice è sufficiente rientrare nella schermata precedente inserire il codice<byte value="xd"/>
e cliccare su &quot;ATTIVA&quot;</source>
        <translation>Your request has been sent.<byte value="xd"/>
 <byte value="xd"/>
You will soon receive the activation codes at %s.<byte value="xd"/>
 <byte value="xd"/>
Once you have the code, go back to the previous screen, enter the code<byte value="xd"/>
and click &quot;ACTIVATE&quot;</translation>
    </message>
    <message>
        <source>Mancano %s foto</source>
        <translation>%s photos missing</translation>
    </message>
    <message>
        <source>Foto libro composto di %s foto
Mancano ancora %s</source>
        <translation>Photo book of %s photos
%s still missing</translation>
    </message>
    <message>
        <source>Formati di stampa</source>
        <translation>Print sizes</translation>
    </message>
    <message>
        <source>Scegli il formato di stampa dall&apos;elenco in basso e clicca su Seleziona</source>
        <translation>Choose the print size in the list below and click Select</translation>
    </message>
    <message>
        <source>Formato di stampa speciale</source>
        <translation>Special product size</translation>
    </message>
    <message>
        <source>Foto Libri</source>
        <translation>Photo Books</translation>
    </message>
    <message>
        <source>Scegli il foto libro dall&apos;elenco in basso e clicca su Seleziona</source>
        <translation>Choose the photo book in the list below and click Select</translation>
    </message>
    <message>
        <source>Il server dello studio accetta solo connessioni sicure (TLS), ma le impostazioni di Quorvi usano una connessione non protetta. Contatti lo studio fotografico: deve correggere le impostazioni.</source>
        <translation>The studio&apos;s server accepts only secure connections (TLS), but Quorvi&apos;s settings use an unprotected connection. Please contact the photo studio: it must correct the settings.</translation>
    </message>
</context>
<context>
    <name>CustomerFields</name>
    <message>
        <source>Nome</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Cognome</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Telefono</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Cellulare</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>e-Mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Riferimenti servizio</source>
        <translation>Service reference</translation>
    </message>
    <message>
        <source>Identità</source>
        <translation>Identity</translation>
    </message>
    <message>
        <source>(Luogo del servizio)</source>
        <translation>(Where the service took place)</translation>
    </message>
</context>
<context>
    <name>DownPreview</name>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Download del servizio selezionato</source>
        <translation>Downloading the selected service</translation>
    </message>
    <message>
        <source>Attendere che il servizio venga scaricato, potrebbero essere necessari alcuni minuti</source>
        <translation>Please wait while the service downloads; it may take a few minutes</translation>
    </message>
</context>
<context>
    <name>FavouritesModel</name>
    <message>
        <source>Servizio</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Foto</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>In ordine per la stampa</source>
        <translation>In the order for printing</translation>
    </message>
    <message>
        <source>Aggiunta al foto libro</source>
        <translation>Added to the photo book</translation>
    </message>
    <message>
        <source>Aggiunta alla lista per la stampa</source>
        <translation>Added to the photo list</translation>
    </message>
    <message>
        <source>Aggiunta a stampe speciali</source>
        <translation>Added to special products</translation>
    </message>
</context>
<context>
    <name>FavouritesPanel</name>
    <message>
        <source>Visualizza</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Rimuovi</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Svuota</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>Crea Nuovo Ordine</source>
        <translation>Create New Order</translation>
    </message>
    <message>
        <source>Esporta</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Preferite</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>Anteprima</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Modifica Ordine</source>
        <translation>Edit Order</translation>
    </message>
</context>
<context>
    <name>GeneralDataPage</name>
    <message>
        <source>Riepilogo ordine</source>
        <translation>Order summary</translation>
    </message>
    <message>
        <source>Dati personali</source>
        <translation>Personal details</translation>
    </message>
    <message>
        <source>Aggiungi</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Indirizzo di consegna</source>
        <translation>Delivery address</translation>
    </message>
    <message>
        <source>Doppio clic per modificare i dati</source>
        <translation>Double-click to edit the details</translation>
    </message>
    <message>
        <source>Stampa</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Invia una mail</source>
        <translation>Send an e-mail</translation>
    </message>
    <message>
        <source>Modifica</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Modalità di Stampa dell&apos;ordine da consegnare alla scuola</source>
        <translation>How to print the order to hand to the school</translation>
    </message>
    <message>
        <source>Consegna e pagamento</source>
        <translation>Delivery and payment</translation>
    </message>
    <message>
        <source>Sarà creato un file PDF con l&apos;ordine, se vuoi puoi anche stamparlo sulla tua stampante e/o inviarlo alla tua Mail</source>
        <translation>A PDF file of the order will be created; you can also print it on your printer and/or send it to your e-mail</translation>
    </message>
    <message>
        <source>Prima di procedere con la conferma dell’ordine è necessario scegliere la modalità di consegna e pagamento</source>
        <translation>Before confirming the order, choose how it is delivered and paid for</translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <source>errore sconosciuto</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Si è verificato un errore imprevisto:

%1

Quorvi continua a funzionare; se l&apos;errore si ripete, chiudere e riaprire il programma.</source>
        <translation>An unexpected error occurred:

%1

Quorvi keeps working; if the error happens again, close and reopen the program.</translation>
    </message>
</context>
<context>
    <name>Informativa</name>
    <message>
        <source>Informativa sulla tutela dei dati personali</source>
        <translation>Privacy notice</translation>
    </message>
    <message>
        <source>Ai sensi dell&apos;art. 13 del D. Lgs. 196/2003 (Codice in materia di protezione dei dati personali), %1 informa che i dati personali forniti non vengono comunicati né ceduti a terzi e sono conservati su supporto elettronico con misure di sicurezza adeguate.

I dati sono trattati esclusivamente per fornire i servizi richiesti.

Il conferimento dei dati è obbligatorio per accedere ai servizi: il rifiuto di fornirli o di acconsentire al loro trattamento rende impossibile l&apos;erogazione del servizio.

Ai sensi dell&apos;art. 7 è possibile chiedere in ogni momento la rettifica, l&apos;integrazione o la cancellazione dei propri dati rivolgendosi a %1 per telefono (%2), per e-mail (%3) o per lettera (%4).

Titolare del trattamento è %1, nella persona del suo legale rappresentante.</source>
        <translation>Under art. 13 of Italian Legislative Decree 196/2003 (Personal Data Protection Code), %1 informs you that the personal data you provide are not disclosed or passed on to third parties and are stored electronically with adequate security measures.

The data are processed only to provide the services requested.

Providing the data is required to use the services: refusing to provide them or to consent to their processing makes it impossible to provide the service.

Under art. 7 you may at any time ask for your data to be corrected, completed or deleted by contacting %1 by phone (%2), by e-mail (%3) or by letter (%4).

The data controller is %1, in the person of its legal representative.</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>InputString</name>
    <message>
        <source>Note del cliente:  (max 128  caratteri)</source>
        <translation>Customer notes:  (max 128  characters)</translation>
    </message>
    <message>
        <source>Note del cliente: ( %1 di 128 Caratteri )</source>
        <translation>Customer notes: ( %1 of 128 characters )</translation>
    </message>
    <message>
        <source>&amp;Applica</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Inserisci note</source>
        <translation>Enter notes</translation>
    </message>
    <message>
        <source>Note del cliente</source>
        <translation>Customer&apos;s notes</translation>
    </message>
</context>
<context>
    <name>ItemListPage</name>
    <message>
        <source>Aggiungi</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Rimuovi</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Decrementa</source>
        <translation>Decrease</translation>
    </message>
    <message>
        <source>Incrementa</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>Copie</source>
        <translation>Copies</translation>
    </message>
</context>
<context>
    <name>MailSendDialog</name>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainTitleBar</name>
    <message>
        <source>Esci da Quorvi</source>
        <translation>Quit Quorvi</translation>
    </message>
    <message>
        <source>Aiuto</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Informazioni su Quorvi</source>
        <translation>About Quorvi</translation>
    </message>
</context>
<context>
    <name>MainToolbar</name>
    <message>
        <source>Visualizza foto</source>
        <translation>Show photo</translation>
    </message>
    <message>
        <source>Miniature grandi</source>
        <translation>Large thumbnails</translation>
    </message>
    <message>
        <source>Miniature medie</source>
        <translation>Medium thumbnails</translation>
    </message>
    <message>
        <source>Miniature piccole</source>
        <translation>Small thumbnails</translation>
    </message>
    <message>
        <source>Apri servizio</source>
        <translation>Open service</translation>
    </message>
    <message>
        <source>Storico ordini</source>
        <translation>Order history</translation>
    </message>
    <message>
        <source>Cambia identità</source>
        <translation>Change identity</translation>
    </message>
    <message>
        <source>Conferma pagamento</source>
        <translation>Confirm payment</translation>
    </message>
    <message>
        <source>Mail Numero Ordini</source>
        <translation>Mail Order Numbers</translation>
    </message>
    <message>
        <source>Visualizza miniature</source>
        <translation>Show thumbnails</translation>
    </message>
    <message>
        <source>Scarica tutte le foto</source>
        <translation>Download all photos</translation>
    </message>
    <message>
        <source>Scarica tutte le foto del servizio mentre si guarda</source>
        <translation>Download all photos of the service while you browse</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Aggiungi le foto che ti piacciono alle preferite per creare l&apos;ordine.</source>
        <translation>Add the photos you like to your favourites to create the order.</translation>
    </message>
    <message>
        <source>Per creare l&apos;ordine spunta le foto da ordinare: doppio clic su una preferita, oppure Visualizza → Tutte.</source>
        <translation>To create the order, tick the photos to order: double-click a favourite, or View → All.</translation>
    </message>
    <message>
        <source>Preferite vuoto</source>
        <translation>No favourites</translation>
    </message>
    <message>
        <source>Servizio: %1    Foto: %2</source>
        <translation>Service: %1    Photo: %2</translation>
    </message>
    <message>
        <source>Foto: %1 di %2</source>
        <translation>Photo: %1 of %2</translation>
    </message>
    <message>
        <source>A T T E N Z I O N E! 

La foto è già presente tra le preferite!</source>
        <translation>W A R N I N G! 

The photo is already among the favourites!</translation>
    </message>
    <message>
        <source>Listini Mancanti o corrotti!

È necessario scaricare di nuovo i listini!</source>
        <translation>Price lists missing or damaged!

The price lists must be downloaded again!</translation>
    </message>
    <message>
        <source>Aggiornamenti Quorvi</source>
        <translation>Quorvi Updates</translation>
    </message>
    <message>
        <source>Nessun aggiornamento disponibile</source>
        <translation>No updates available</translation>
    </message>
    <message>
        <source>Rimuovere la foto selezionata da preferite?</source>
        <translation>Remove the selected photo from the favourites?</translation>
    </message>
    <message>
        <source>Rimuovere tutte le foto da preferite?</source>
        <translation>Remove all the photos from the favourites?</translation>
    </message>
    <message>
        <source>Non ci sono foto preferite da esportare.</source>
        <translation>There are no favourite photos to export.</translation>
    </message>
    <message>
        <source>Esporta</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>CSV (delimitato dal separatore di elenco) (*.csv)</source>
        <translation>CSV (list separator delimited) (*.csv)</translation>
    </message>
    <message>
        <source>Impossibile scrivere il file %1</source>
        <translation>Cannot write the file %1</translation>
    </message>
    <message>
        <source>Elenco delle preferite esportato (%1 foto) nel file:

%2</source>
        <translation>Favourites list exported (%1 photos) to the file:

%2</translation>
    </message>
    <message>
        <source>Miniature</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>Foto selezionata</source>
        <translation>Selected photo</translation>
    </message>
    <message>
        <source>Preferite</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>Scaricamento</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Foto: %1  - (%2 di %3)</source>
        <translation>Photo: %1  - (%2 of %3)</translation>
    </message>
    <message>
        <source>Trova</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Il provino n. %1 non esiste!</source>
        <translation>Proof no. %1 does not exist!</translation>
    </message>
    <message>
        <source>Si è scelto di scaricare tutte le foto del servizio attivo!

Per completare il download del servizio servirà parecchio tempo!</source>
        <translation>You chose to download all the photos of the open service!

Downloading the whole service will take quite a while!</translation>
    </message>
    <message>
        <source>Numero Provini: </source>
        <translation>Proofs: </translation>
    </message>
    <message>
        <source>Pausa</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Sospende il download di tutte le foto</source>
        <translation>Pauses the download of all photos</translation>
    </message>
    <message>
        <source>Interrompi</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Interrompe il download di tutte le foto</source>
        <translation>Stops the download of all photos</translation>
    </message>
    <message>
        <source>Download di tutte le foto</source>
        <translation>Download of all photos</translation>
    </message>
    <message>
        <source>In pausa: scaricate %1 di %2 foto</source>
        <translation>Paused: %1 of %2 photos downloaded</translation>
    </message>
    <message>
        <source>Scaricate %1 di %2 foto</source>
        <translation>%1 of %2 photos downloaded</translation>
    </message>
    <message>
        <source>Riprendi</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Riprende il download di tutte le foto</source>
        <translation>Resumes the download of all photos</translation>
    </message>
    <message>
        <source>Connessione persa: nuovo tentativo %1 di %2 (scaricate %3 di %4 foto)</source>
        <translation>Connection lost: retry %1 of %2 (%3 of %4 photos downloaded)</translation>
    </message>
    <message>
        <source>Interruzione del download…</source>
        <translation>Stopping the download…</translation>
    </message>
    <message>
        <source>Scaricate tutte le %1 foto del servizio</source>
        <translation>All %1 photos of the service downloaded</translation>
    </message>
    <message>
        <source>Scaricate %1 di %2 foto: %3 non si sono potute scaricare</source>
        <translation>%1 of %2 photos downloaded: %3 could not be downloaded</translation>
    </message>
    <message>
        <source>Download interrotto: scaricate %1 di %2 foto</source>
        <translation>Download stopped: %1 of %2 photos downloaded</translation>
    </message>
    <message>
        <source>Server non raggiungibile: download sospeso, scaricate %1 di %2 foto</source>
        <translation>Server unreachable: download suspended, %1 of %2 photos downloaded</translation>
    </message>
    <message>
        <source>Spazio su disco insufficiente: download fermato, scaricate %1 di %2 foto</source>
        <translation>Not enough disk space: download stopped, %1 of %2 photos downloaded</translation>
    </message>
    <message>
        <source>Il pacchetto dei provini non si può leggere: download fermato</source>
        <translation>The proof package cannot be read: download stopped</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>&amp;Sì</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>Sì a &amp;tutti</source>
        <translation>Yes to &amp;all</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annulla</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>NumOrdSend</name>
    <message>
        <source>Invio Numeri di ordine</source>
        <translation>Send order numbers</translation>
    </message>
    <message>
        <source>Invio Numeri di Ordini</source>
        <translation>Send Order Numbers</translation>
    </message>
    <message>
        <source>Invio elenco numero di ordini</source>
        <translation>Send a list of order numbers</translation>
    </message>
    <message>
        <source>Invia</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Invio ordini</source>
        <translation>Send orders</translation>
    </message>
    <message>
        <source>Inserire i numeri di ordine nell&apos;elenco sottostante e, quando l&apos;elenco è completo, cliccare su &quot;Invia&quot; per inviare la mail.</source>
        <translation>Enter the order numbers in the list below and, when the list is complete, click &quot;Send&quot; to send the mail.</translation>
    </message>
    <message>
        <source>Aggiungi</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Modifica</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Rimuovi</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Rimuovi tutto</source>
        <translation>Remove all</translation>
    </message>
    <message>
        <source>Elenco ordini inviati</source>
        <translation>Orders sent</translation>
    </message>
    <message>
        <source>Numero ordine</source>
        <translation>Order number</translation>
    </message>
    <message>
        <source>Inviato il</source>
        <translation>Sent on</translation>
    </message>
    <message>
        <source>Stato</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Numeri di ordine da inviare</source>
        <translation>Order numbers to send</translation>
    </message>
</context>
<context>
    <name>OrderColumn</name>
    <message>
        <source>Aggiungi foto</source>
        <translation>Add photo</translation>
    </message>
    <message>
        <source>Foto preferite</source>
        <translation>Favourite photos</translation>
    </message>
    <message>
        <source>Clicca per ingrandire la foto</source>
        <translation>Click to enlarge the photo</translation>
    </message>
    <message>
        <source>Anteprima</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Preferite vuoto</source>
        <translation>No favourites</translation>
    </message>
    <message>
        <source>S: </source>
        <translation>S: </translation>
    </message>
    <message>
        <source>    F: </source>
        <translation>    P: </translation>
    </message>
    <message>
        <source>Foto: %1 di %2</source>
        <translation>Photo: %1 of %2</translation>
    </message>
</context>
<context>
    <name>OrderHistory</name>
    <message>
        <source>Storico degli ordini</source>
        <translation>Order history</translation>
    </message>
    <message>
        <source>Scegli un ordine dall&apos;elenco: puoi riaprirlo con &quot;Apri&quot;; di un ordine confermato puoi stampare il riepilogo o aprirne il PDF.</source>
        <translation>Choose an order from the list: you can reopen it with &quot;Open&quot;; for a confirmed order you can print the summary or open its PDF.</translation>
    </message>
    <message>
        <source>

Errore: </source>
        <translation>

Error: </translation>
    </message>
    <message>
        <source>Apri</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Stampa</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Invia conferma</source>
        <translation>Send confirmation</translation>
    </message>
    <message>
        <source>Ordini</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>Invia di nuovo la mail di conferma dell&apos;ordine</source>
        <translation>Send the order&apos;s confirmation mail again</translation>
    </message>
    <message>
        <source>Dettagli ordine</source>
        <translation>Order details</translation>
    </message>
    <message>
        <source>Numero Ordine:</source>
        <translation>Order number:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Stato:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Articolo</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Quantità</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Importo</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Liste</source>
        <translation>Photo lists</translation>
    </message>
    <message>
        <source>Stampe</source>
        <translation>Prints</translation>
    </message>
    <message>
        <source>Foto Libri</source>
        <translation>Photo Books</translation>
    </message>
    <message>
        <source>Stampe Speciali</source>
        <translation>Special Products</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Accessori</source>
        <translation>Accessories</translation>
    </message>
    <message>
        <source>Importo totale merce:</source>
        <translation>Total for goods:</translation>
    </message>
    <message>
        <source>Spese di spedizione</source>
        <translation>Shipping costs</translation>
    </message>
    <message>
        <source>Spese di contrassegno</source>
        <translation>Cash on delivery fee</translation>
    </message>
    <message>
        <source>Importo totale ordine:</source>
        <translation>Order total:</translation>
    </message>
    <message>
        <source>Impossibile stampare l&apos;ordine!</source>
        <translation>The order could not be printed!</translation>
    </message>
    <message>
        <source>Impossibile creare il PDF dell&apos;ordine!</source>
        <translation>The order&apos;s PDF could not be created!</translation>
    </message>
    <message>
        <source>Impossibile aprire il file:
</source>
        <translation>The file could not be opened:
</translation>
    </message>
    <message>
        <source>Impossibile inviare la mail di conferma!</source>
        <translation>The confirmation mail could not be sent!</translation>
    </message>
    <message>
        <source>Impossibile leggere lo storico degli ordini!</source>
        <translation>The order history could not be read!</translation>
    </message>
</context>
<context>
    <name>OrderWindow</name>
    <message>
        <source>La riga dell&apos;ordine che stai modificando non è stata salvata.

Vuoi salvarla prima di chiudere?</source>
        <translation>The order line you are editing has not been saved.

Do you want to save it before closing?</translation>
    </message>
    <message>
        <source>Stampe</source>
        <translation>Prints</translation>
    </message>
    <message>
        <source>Foto libro</source>
        <translation>Photo book</translation>
    </message>
    <message>
        <source>Liste</source>
        <translation>Photo lists</translation>
    </message>
    <message>
        <source>Stampe speciali</source>
        <translation>Special products</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Accessori</source>
        <translation>Accessories</translation>
    </message>
    <message>
        <source>Riepilogo ordine</source>
        <translation>Order summary</translation>
    </message>
    <message>
        <source>Dati generali</source>
        <translation>General details</translation>
    </message>
    <message>
        <source>1) - Seleziona la foto da stampare dall&apos;elenco a sinistra e clicca su Aggiungi foto
2) - Clicca su Seleziona formato, scegli quello desiderato e indica il numero di copie
3) - Clicca su Salva</source>
        <translation>1) - Select the photo to print in the list on the left and click Add photo
2) - Click Select size, choose the one you want and give the number of copies
3) - Click Save</translation>
    </message>
    <message>
        <source>1) - Clicca su Scegli e seleziona il modello di fotolibro preferito
2) - Seleziona la foto da inserire e clicca su Aggiungi foto, fino a raggiungere il numero di foto richiesto
3) - Scegli dalle foto inserite quella da usare per la copertina</source>
        <translation>1) - Click Choose and select the photo book model you like
2) - Select the photo to add and click Add photo, until you reach the number of photos required
3) - Choose the cover from the photos added</translation>
    </message>
    <message>
        <source>Matrimoni ed eventi con numero e formato di stampe già concordato
1) - Seleziona la foto desiderata dall&apos;elenco a sinistra e clicca su Aggiungi foto</source>
        <translation>Weddings and events with the number and size of prints already agreed
1) - Select the photo you want in the list on the left and click Add photo</translation>
    </message>
    <message>
        <source>1) - Selezionare il video tra quelli disponibili e clicca su aggiungi
2) - Indica il numero di copie per il video selezionato
3) - Se previsto inserisci le note per la personalizzazione del DVD e clicca su salva</source>
        <translation>1) - Select one of the available videos and click Add
2) - Give the number of copies of the selected video
3) - Where offered, enter the notes for personalising the DVD and click Save</translation>
    </message>
    <message>
        <source>1) - Selezionare l&apos;accessorio e clicca su Aggiungi
2) - Indica la quantità per l&apos;accessorio selezionato</source>
        <translation>1) - Select the accessory and click Add
2) - Give the quantity of the selected accessory</translation>
    </message>
    <message>
        <source>Riepilogo Ordine</source>
        <translation>Order Summary</translation>
    </message>
    <message>
        <source>1) - Inserisci o modifica i tuoi dati personali
2) - </source>
        <translation>1) - Enter or edit your personal details
2) - </translation>
    </message>
    <message>
        <source>Scegli la modalità di consegna e pagamento tra quelle disponibili</source>
        <translation>Choose one of the delivery and payment options</translation>
    </message>
    <message>
        <source>scegli come stampare una copia dell&apos;ordine per consegnarlo alla scuola</source>
        <translation>choose how to print a copy of the order to hand to the school</translation>
    </message>
    <message>
        <source>Gestione Ordini</source>
        <translation>Orders</translation>
    </message>
    <message>
        <source>Anteprima</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Anteprima della foto

La foto scelta in una pagina dell&apos;ordine si vede qui in grande.</source>
        <translation>Photo preview

The photo chosen on a page of the order is shown large here.</translation>
    </message>
    <message>
        <source>Aiuto</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Informazioni su Quorvi</source>
        <translation>About Quorvi</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Attenzione!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>I listini non sono aggiornati.<byte value="xd"/>
Per poter proseguire e confermare l&apos;ordine è necessario aggiornarli.<byte value="xd"/>
Clicca su &quot;Aggiorna adesso&quot; per chiudere l&apos;ordine e avviare <byte value="xd"/>
la procedura di aggiornamento.</source>
        <translation>The price lists are out of date.<byte value="xd"/>
To go on and confirm the order they must be updated.<byte value="xd"/>
Click &quot;Update now&quot; to close the order and start <byte value="xd"/>
the update.</translation>
    </message>
    <message>
        <source>Aggiorna adesso</source>
        <translation>Update now</translation>
    </message>
    <message>
        <source>Listini non aggiornati, non sarà possibile Confermare l&apos;ordine!</source>
        <translation>Price lists out of date: the order cannot be confirmed!</translation>
    </message>
    <message>
        <source>Pagine dell&apos;ordine</source>
        <translation>Order pages</translation>
    </message>
</context>
<context>
    <name>PageParts</name>
    <message>
        <source>Totali:</source>
        <translation>Totals:</translation>
    </message>
</context>
<context>
    <name>PhotoBookPage</name>
    <message>
        <source>Foto libro</source>
        <translation>Photo book</translation>
    </message>
    <message>
        <source>Scegli il foto libro</source>
        <translation>Choose the photo book</translation>
    </message>
    <message>
        <source>Scegli</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Rimuovi</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Decrementa</source>
        <translation>Decrease</translation>
    </message>
    <message>
        <source>Incrementa</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>Modello:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>Codice:</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>Composta da:</source>
        <translation>Made of:</translation>
    </message>
    <message>
        <source>foto:</source>
        <translation>photos:</translation>
    </message>
    <message>
        <source>Copie</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>Prezzo:</source>
        <translation>Price:</translation>
    </message>
    <message>
        <source>Importo:</source>
        <translation>Amount:</translation>
    </message>
    <message>
        <source>Scegli le foto</source>
        <translation>Choose the photos</translation>
    </message>
    <message>
        <source>Aggiungi foto</source>
        <translation>Add photo</translation>
    </message>
    <message>
        <source>Rimuovi foto</source>
        <translation>Remove photo</translation>
    </message>
    <message>
        <source>Foto</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Copertina</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>Foto del foto libro</source>
        <translation>Photos of the photo book</translation>
    </message>
    <message>
        <source>Scegli la foto di copertina</source>
        <translation>Choose the cover photo</translation>
    </message>
    <message>
        <source>Seleziona la foto dall’elenco in alto e clicca su “Imposta”</source>
        <translation>Select the photo in the list above and click “Set”</translation>
    </message>
    <message>
        <source>Imposta</source>
        <translation>Set</translation>
    </message>
    <message>
        <source> pagine</source>
        <translation> pages</translation>
    </message>
    <message>
        <source>Anteprima</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Sfoglia il foto libro pagina per pagina</source>
        <translation>Leaf through the photo book page by page</translation>
    </message>
</context>
<context>
    <name>PhotoBookPreview</name>
    <message>
        <source>Anteprima del foto libro</source>
        <translation>Photo book preview</translation>
    </message>
    <message>
        <source>Pagina del foto libro</source>
        <translation>Photo book page</translation>
    </message>
    <message>
        <source>Trascina una foto sul posto di un&apos;altra per cambiarne l&apos;ordine (con la tastiera: frecce su e giù per sceglierla, Ctrl+frecce per spostarla).</source>
        <translation>Drag a photo onto another one&apos;s place to change the order (by keyboard: Up and Down arrows to choose it, Ctrl+arrows to move it).</translation>
    </message>
    <message>
        <source>Copertina</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>Torna alla copertina (Home)</source>
        <translation>Back to the cover (Home)</translation>
    </message>
    <message>
        <source>Precedente</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Pagina precedente (freccia sinistra, Pag su)</source>
        <translation>Previous page (Left arrow, Page Up)</translation>
    </message>
    <message>
        <source>Successiva</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Pagina successiva (freccia destra, Pag giù)</source>
        <translation>Next page (Right arrow, Page Down)</translation>
    </message>
    <message>
        <source>Ultima</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>Ultima pagina (Fine)</source>
        <translation>Last page (End)</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Copertina: foto %1</source>
        <translation>Cover: photo %1</translation>
    </message>
    <message>
        <source>Pagina %1 di %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Pagina vuota</source>
        <translation>Empty page</translation>
    </message>
    <message>
        <source>Foto %1</source>
        <translation>Photos %1</translation>
    </message>
</context>
<context>
    <name>PhotoListPage</name>
    <message>
        <source>Liste</source>
        <translation>Photo lists</translation>
    </message>
    <message>
        <source>Scegli le foto</source>
        <translation>Choose the photos</translation>
    </message>
    <message>
        <source>Aggiungi foto</source>
        <translation>Add photo</translation>
    </message>
    <message>
        <source>Rimuovi foto</source>
        <translation>Remove photo</translation>
    </message>
    <message>
        <source>Foto</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Foto della lista</source>
        <translation>Photos of the list</translation>
    </message>
    <message>
        <source>Servizio: %1    Foto: %2</source>
        <translation>Service: %1    Photo: %2</translation>
    </message>
</context>
<context>
    <name>PrintsPage</name>
    <message>
        <source>Stampe</source>
        <translation>Prints</translation>
    </message>
    <message>
        <source>Stampe speciali</source>
        <translation>Special products</translation>
    </message>
    <message>
        <source>Aggiungi foto</source>
        <translation>Add photo</translation>
    </message>
    <message>
        <source>Aggiungi tutte</source>
        <translation>Add all</translation>
    </message>
    <message>
        <source>Aggiungi altro formato</source>
        <translation>Add another size</translation>
    </message>
    <message>
        <source>Rimuovi</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Servizio</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Foto</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Quantità</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Formato</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Importo</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Stampe dell&apos;ordine</source>
        <translation>Prints in the order</translation>
    </message>
    <message>
        <source>Stampe speciali dell&apos;ordine</source>
        <translation>Special products in the order</translation>
    </message>
    <message>
        <source>Foto selezionata</source>
        <translation>Selected photo</translation>
    </message>
    <message>
        <source>Seleziona formato</source>
        <translation>Select size</translation>
    </message>
    <message>
        <source>Decrementa</source>
        <translation>Decrease</translation>
    </message>
    <message>
        <source>Incrementa</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>Copie:</source>
        <translation>Copies:</translation>
    </message>
    <message>
        <source>Salva</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Formato:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Foto: %1</source>
        <translation>Photo: %1</translation>
    </message>
    <message>
        <source>Ritaglio della stampa</source>
        <translation>Print crop</translation>
    </message>
    <message>
        <source>La parte della foto che la stampa taglia: trascinarla o spostarla con le frecce</source>
        <translation>The part of the photo the print cuts: drag it or move it with the arrow keys</translation>
    </message>
    <message>
        <source>Trascinare il riquadro per scegliere il taglio</source>
        <translation>Drag the frame to choose the crop</translation>
    </message>
    <message>
        <source>Riempi</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>La stampa è piena: la foto viene tagliata</source>
        <translation>The print is filled: the photo is cropped</translation>
    </message>
    <message>
        <source>Adatta</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>Tutta la foto nella stampa, con i bordi bianchi</source>
        <translation>The whole photo on the print, with white borders</translation>
    </message>
</context>
<context>
    <name>ProgramEntry</name>
    <message>
        <source>Impossibile avviare Quorvi:

</source>
        <translation>Quorvi cannot start:

</translation>
    </message>
</context>
<context>
    <name>ProofPage</name>
    <message>
        <source>Foto: 00000   -  (0 di 0)</source>
        <translation>Photo: 00000   -  (0 of 0)</translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>Visualizza la foto precedente</source>
        <translation>Show the previous photo</translation>
    </message>
    <message>
        <source>Aggiungi la foto alle preferite</source>
        <translation>Add the photo to the favourites</translation>
    </message>
    <message>
        <source>Visualizza la foto successiva</source>
        <translation>Show the next photo</translation>
    </message>
    <message>
        <source>Trova</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Scaricamento della foto %1 in corso...</source>
        <translation>Downloading photo %1...</translation>
    </message>
</context>
<context>
    <name>ProofPicture</name>
    <message>
        <source>Impossibile leggere l&apos;immagine della foto.</source>
        <translation>The photo&apos;s image cannot be read.</translation>
    </message>
</context>
<context>
    <name>ProvinoControl</name>
    <message>
        <source>Impossibile leggere l&apos;immagine della foto.</source>
        <translation>The photo&apos;s image cannot be read.</translation>
    </message>
    <message>
        <source>Il file dei provini del servizio è danneggiato.</source>
        <translation>The service&apos;s proof file is damaged.</translation>
    </message>
</context>
<context>
    <name>RequestPages</name>
    <message>
        <source>Se non trovate la mail nella posta in arrivo, provate a cercarla nella cartella SPAM.</source>
        <translation>If you can&apos;t find the mail in your inbox, look for it in the SPAM folder.</translation>
    </message>
</context>
<context>
    <name>RichiestaCode</name>
    <message>
        <source>Invia richiesta</source>
        <translation>Send request</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Richiesta codice di attivazione</source>
        <translation>Activation code request</translation>
    </message>
    <message>
        <source>Benvenuto in Quorvi</source>
        <translation>Welcome to Quorvi</translation>
    </message>
    <message>
        <source>Invia i tuoi dati per ricevere il codice di attivazione, oppure inserisci il codice ricevuto e clicca su &quot;Attiva&quot;.</source>
        <translation>Send your details to receive the activation code, or enter the code you received and click &quot;Activate&quot;.</translation>
    </message>
    <message>
        <source>* Tutti i campi sono obbligatori!</source>
        <translation>* All fields are required!</translation>
    </message>
    <message>
        <source>Accetto</source>
        <translation>I agree</translation>
    </message>
    <message>
        <source>Non accetto</source>
        <translation>I do not agree</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;privacy&quot;&gt;Leggi la nota informativa&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;privacy&quot;&gt;Read the privacy notice&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Consenso al trattamento dei dati</source>
        <translation>Consent to data processing</translation>
    </message>
    <message>
        <source> In mancanza del mio consenso il servizio non potrà essere erogato</source>
        <translation> Without my consent the service cannot be provided</translation>
    </message>
    <message>
        <source>Attiva</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Impostazioni...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Codice di attivazione</source>
        <translation>Activation code</translation>
    </message>
    <message>
        <source>Attivazione</source>
        <translation>Activation</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>RichiestaCodeIS</name>
    <message>
        <source>Richiesta Codice Identità</source>
        <translation>Identity Code Request</translation>
    </message>
    <message>
        <source>Richiesta codice servizio</source>
        <translation>Service code request</translation>
    </message>
    <message>
        <source>Inserisci tutti i dati e invia la richiesta del codice di attivazione per l&apos;identità</source>
        <translation>Enter all the details and send the request for the identity activation code</translation>
    </message>
    <message>
        <source>Inserisci tutti i dati e invia la richiesta del codice di attivazione per il servizio</source>
        <translation>Enter all the details and send the request for the service activation code</translation>
    </message>
    <message>
        <source>Invia richiesta</source>
        <translation>Send request</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>* Tutti i campi sono obbligatori!</source>
        <translation>* All fields are required!</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>RowSetModel</name>
    <message>
        <source>Sì</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>SearchProvino</name>
    <message>
        <source>Trova</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&lt;b&gt;Trova Provino&lt;/b&gt;</source>
        <translation>&lt;b&gt;Find Proof&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Immetti il numero del provino e clicca su &quot;Trova&quot;</source>
        <translation>Enter the proof number and click &quot;Find&quot;</translation>
    </message>
    <message>
        <source>Numero provino</source>
        <translation>Proof number</translation>
    </message>
</context>
<context>
    <name>SelectFotoLibro</name>
    <message>
        <source>Seleziona</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Modelli</source>
        <translation>Models</translation>
    </message>
    <message>
        <source>Anteprima</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Codice</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Prezzo</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>Numero Pagine</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Numero foto</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Immagine non disponibile.</source>
        <translation>Image not available.</translation>
    </message>
</context>
<context>
    <name>SelectIdentita</name>
    <message>
        <source>Seleziona un&apos;identità</source>
        <translation>Select an identity</translation>
    </message>
    <message>
        <source>Si è scelto di eliminare l&apos;identità: 

  </source>
        <translation>You chose to delete the identity: 

  </translation>
    </message>
    <message>
        <source>Saranno eliminati tutti gli eventuali ordini e provini associati a questa identità!</source>
        <translation>All orders and proofs of this identity will be deleted!</translation>
    </message>
    <message>
        <source>Si vuole comunque procedere?</source>
        <translation>Do you want to go ahead?</translation>
    </message>
    <message>
        <source>Il codice dell&apos;identità non è valido oppure il server non è raggiungibile: controlla il codice e la connessione a internet.</source>
        <translation>The identity code is not valid or the server cannot be reached: check the code and your internet connection.</translation>
    </message>
    <message>
        <source>Nessuna identità attiva! 

Per poter utilizzare il programma è necessario attivare un&apos;identità!

Il programma verrà ora terminato!</source>
        <translation>No active identity! 

To use the program you need to activate an identity!

The program will now close!</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;request&quot;&gt;richiedilo adesso!&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;request&quot;&gt;request it now!&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Seleziona</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Attiva</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Elimina</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Scegli l&apos;identità, attivane una nuova con il suo codice o elimina quella che non usi più.</source>
        <translation>Choose the identity, activate a new one with its code or delete one you no longer use.</translation>
    </message>
    <message>
        <source>Codice identità</source>
        <translation>Identity code</translation>
    </message>
    <message>
        <source>Non hai il codice?</source>
        <translation>Don&apos;t have the code?</translation>
    </message>
    <message>
        <source>Identità</source>
        <translation>Identity</translation>
    </message>
</context>
<context>
    <name>SelectServizio</name>
    <message>
        <source>Scegliere il servizio da visionare dall&apos;elenco sottostante e cliccare su “Seleziona”.

Se il servizio non è presente nell&apos;elenco ma si è già in possesso del codice di attivazione, inserirlo nel campo sottostante per attivare la visualizzazione.</source>
        <translation>Choose the service to view in the list below and click “Select”.

If the service is not in the list but you already have its activation code, enter it in the field below to activate it.</translation>
    </message>
    <message>
        <source>A T T E N Z I O N E! 

Si è scelto di riscaricare il servizio: 
- </source>
        <translation>W A R N I N G! 

You chose to download this service again: 
- </translation>
    </message>
    <message>
        <source>Tutti i provini visualizzati saranno rimossi!</source>
        <translation>All the proofs shown will be removed!</translation>
    </message>
    <message>
        <source>Procedere comunque?</source>
        <translation>Go ahead anyway?</translation>
    </message>
    <message>
        <source>A T T E N Z I O N E! 

È necessario riavviare Quorvi per rendere effettive le modifiche!</source>
        <translation>W A R N I N G! 

Quorvi must be restarted for the changes to take effect!</translation>
    </message>
    <message>
        <source>Il codice del servizio non è valido oppure il server non è raggiungibile: controlla il codice e la connessione a internet.</source>
        <translation>The service code is not valid or the server cannot be reached: check the code and your internet connection.</translation>
    </message>
    <message>
        <source>Seleziona</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Riscarica</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>Attiva servizio</source>
        <translation>Activate service</translation>
    </message>
    <message>
        <source>richiedilo adesso!</source>
        <translation>request it now!</translation>
    </message>
    <message>
        <source>Seleziona servizio</source>
        <translation>Select service</translation>
    </message>
    <message>
        <source>Seleziona un servizio</source>
        <translation>Select a service</translation>
    </message>
    <message>
        <source>Servizio</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Codice</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Codice servizio:</source>
        <translation>Service code:</translation>
    </message>
    <message>
        <source>Se non sei in possesso del codice di attivazione </source>
        <translation>If you don&apos;t have the activation code </translation>
    </message>
    <message>
        <source>Servizi</source>
        <translation>Services</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Quorvi è già aperto su questa cartella dati.

La sua finestra è stata portata in primo piano.</source>
        <translation>Quorvi is already open on this data folder.

Its window has been brought to the front.</translation>
    </message>
</context>
<context>
    <name>SummaryPage</name>
    <message>
        <source>Stampe</source>
        <translation>Prints</translation>
    </message>
    <message>
        <source>Foto libro</source>
        <translation>Photo book</translation>
    </message>
    <message>
        <source>Liste</source>
        <translation>Photo lists</translation>
    </message>
    <message>
        <source>Stampe speciali</source>
        <translation>Special products</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Accessori</source>
        <translation>Accessories</translation>
    </message>
    <message>
        <source>Riepilogo Ordine</source>
        <translation>Order Summary</translation>
    </message>
    <message>
        <source>Articolo</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Quantità</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Importo</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>Stato</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Dettagli</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Dettagli </source>
        <translation>Details </translation>
    </message>
    <message>
        <source>Importi</source>
        <translation>Amounts</translation>
    </message>
    <message>
        <source>Importo totale merce:</source>
        <translation>Total for goods:</translation>
    </message>
    <message>
        <source>Spese di spedizione</source>
        <translation>Shipping costs</translation>
    </message>
    <message>
        <source>Spese di contrassegno</source>
        <translation>Cash on delivery fee</translation>
    </message>
    <message>
        <source>Importo totale ordine:</source>
        <translation>Order total:</translation>
    </message>
    <message>
        <source>Tutti i prezzi indicati sono I.V.A. inclusa</source>
        <translation>All prices include VAT</translation>
    </message>
    <message>
        <source>Consegna:</source>
        <translation>Delivery:</translation>
    </message>
    <message>
        <source>Pagamento:</source>
        <translation>Payment:</translation>
    </message>
    <message>
        <source>Dati personali</source>
        <translation>Personal details</translation>
    </message>
    <message>
        <source>Indirizzo di consegna</source>
        <translation>Delivery address</translation>
    </message>
    <message>
        <source>Conferma dell&apos;ordine</source>
        <translation>Order confirmation</translation>
    </message>
    <message>
        <source>Note del cliente  (max 128 caratteri)</source>
        <translation>Customer notes  (max 128 characters)</translation>
    </message>
    <message>
        <source>Doppio clic per inserire o modificare la nota</source>
        <translation>Double-click to enter or edit the note</translation>
    </message>
    <message>
        <source>Inserisci</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Inserisci nota</source>
        <translation>Enter note</translation>
    </message>
    <message>
        <source>Dati generali</source>
        <translation>General details</translation>
    </message>
    <message>
        <source>Conferma ordine</source>
        <translation>Confirm order</translation>
    </message>
    <message>
        <source>Paga</source>
        <translation>Pay</translation>
    </message>
    <message>
        <source>Pronto</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Non pronto</source>
        <translation>Not ready</translation>
    </message>
    <message>
        <source>Una copia dell&apos;ordine in formato PDF sarà salvata nella cartella:
%1</source>
        <translation>A PDF copy of the order will be saved in the folder:
%1</translation>
    </message>
    <message>
        <source>Dopo la conferma dell’ordine riceverà sulla sua casella di posta elettronica:</source>
        <translation>Once the order is confirmed you will receive by e-mail:</translation>
    </message>
    <message>
        <source>Una copia cartacea dell&apos;ordine dovrà essere consegnata alla scuola per procedere con la stampa delle foto.</source>
        <translation>A printed copy of the order must be handed to the school before the photos are printed.</translation>
    </message>
    <message>
        <source>Una copia dell&apos;ordine verrà stampata sulla stampante predefinita</source>
        <translation>A copy of the order will be printed on the default printer</translation>
    </message>
    <message>
        <source>Una copia dell&apos;ordine verrà inviata come allegato sulla tua casella di posta elettronica:</source>
        <translation>A copy of the order will be sent as an attachment to your e-mail address:</translation>
    </message>
</context>
<context>
    <name>ThumbControl</name>
    <message>
        <source>Sconosciuto</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Nessun servizio aperto.

Per vedere le foto fai doppio clic qui oppure scegli &quot;Apri servizio&quot;.</source>
        <translation>No service open.

To see the photos, double-click here or choose &quot;Open service&quot;.</translation>
    </message>
    <message>
        <source>Le anteprime del servizio non si possono leggere: il file è danneggiato.

Scaricare di nuovo il servizio con &quot;Riscarica&quot;.</source>
        <translation>The service&apos;s previews cannot be read: the file is damaged.

Download the service again with &quot;Download again&quot;.</translation>
    </message>
</context>
<context>
    <name>UpdateWindow</name>
    <message>
        <source>Aggiornamenti Quorvi</source>
        <translation>Quorvi updates</translation>
    </message>
    <message>
        <source>Non è stato possibile scaricare l&apos;aggiornamento di Quorvi: verifica la connessione a internet e riprova più tardi.</source>
        <translation>The Quorvi update could not be downloaded: check your internet connection and try again later.</translation>
    </message>
    <message>
        <source>I seguenti aggiornamenti sono disponibili per il download, si raccomanda di eseguire l&apos;aggiornamento per garantire il corretto funzionamento del programma</source>
        <translation>The following updates are available for download; updating is recommended to keep the program working properly</translation>
    </message>
    <message>
        <source>Aggiorna</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Aggiornamenti disponibili</source>
        <translation>Available updates</translation>
    </message>
    <message>
        <source>Non è stato possibile avviare l&apos;installazione del pacchetto </source>
        <translation>Could not start installing the package </translation>
    </message>
    <message>
        <source>Non è stato possibile avviare il programma di installazione </source>
        <translation>Could not start the setup program </translation>
    </message>
    <message>
        <source>In scaricamento</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Scaricato</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>Da scaricare</source>
        <translation>To download</translation>
    </message>
</context>
<context>
    <name>VideoPage</name>
    <message>
        <source>Video disponibili</source>
        <translation>Available videos</translation>
    </message>
    <message>
        <source>Video dell&apos;ordine</source>
        <translation>Videos in the order</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Note per la personalizzazione</source>
        <translation>Personalisation notes</translation>
    </message>
    <message>
        <source>Salva</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Specificare i dati per la personalizzazione dei DVD ove previsto<byte value="xd"/>
Es.: Nome bambino/a, Per video di prima comunione</source>
        <translation>Give the details for personalising the DVDs where offered<byte value="xd"/>
E.g.: the child&apos;s name, for first communion videos</translation>
    </message>
    <message>
        <source>Note per la personalizzazione -  </source>
        <translation>Personalisation notes -  </translation>
    </message>
    <message>
        <source>Servizio</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Descrizione</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Prezzo</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>Quantità</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Importo</source>
        <translation>Amount</translation>
    </message>
</context>
<context>
    <name>ZoomFoto</name>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Immagine non disponibile.</source>
        <translation>Image not available.</translation>
    </message>
    <message>
        <source>Foto ingrandita</source>
        <translation>Enlarged photo</translation>
    </message>
</context>
<context>
    <name>ZoomPreferiti</name>
    <message>
        <source>Servizio: %1   -   Foto: %2</source>
        <translation>Service: %1   -   Photo: %2</translation>
    </message>
    <message>
        <source>Crea Nuovo Ordine</source>
        <translation>Create New Order</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Visualizzatore Preferite</source>
        <translation>Favourites Viewer</translation>
    </message>
    <message>
        <source>Apre l&apos;ordine se già creato o ne crea uno nuovo</source>
        <translation>Opens the order if it exists, or creates a new one</translation>
    </message>
    <message>
        <source>Seleziona</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Attiva</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Seleziona / Deseleziona la foto attiva</source>
        <translation>Select / deselect the current photo</translation>
    </message>
    <message>
        <source>Tutte</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Seleziona / Deseleziona tutte le foto</source>
        <translation>Select / deselect all photos</translation>
    </message>
    <message>
        <source>Modifica Ordine</source>
        <translation>Edit Order</translation>
    </message>
    <message>
        <source>(Foto %1 di %2) - Servizio: %3   -   Foto: %4</source>
        <translation>(Photo %1 of %2) - Service: %3   -   Photo: %4</translation>
    </message>
    <message>
        <source>Servizio: </source>
        <translation>Service: </translation>
    </message>
    <message>
        <source>    Foto: </source>
        <translation>    Photo: </translation>
    </message>
    <message>
        <source>Foto</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>La foto ingrandita: + e - cambiano l&apos;ingrandimento</source>
        <translation>The enlarged photo: + and - change the magnification</translation>
    </message>
    <message>
        <source>Preferite</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>Foto ingrandita</source>
        <translation>Enlarged photo</translation>
    </message>
</context>
</TS>
