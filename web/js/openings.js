// The openings the page names: the ECO code, the usual English name and
// the moves of each, one a line. The page keys them by position (the
// FEN's first four fields), so that a transposition is named too, and
// names the position shown after the deepest position of its path that
// is in the table. Standard chess from its usual start only.
const TABLE = `
A00 Polish Opening | b4
A00 Grob Opening | g4
A00 Hungarian Opening | g3
A00 Van 't Kruijs Opening | e3
A00 Mieses Opening | d3
A00 Saragossa Opening | c3
A00 Anderssen's Opening | a3
A00 Ware Opening | a4
A00 Van Geet Opening | Nc3
A00 Amar Opening | Nh3
A00 Sodium Attack | Na3
A01 Nimzo-Larsen Attack | b3
A02 Bird's Opening | f4
A02 Bird's Opening: From's Gambit | f4 e5
A03 Bird's Opening: Dutch Variation | f4 d5
A04 Zukertort Opening | Nf3
A04 Zukertort Opening: Sicilian Invitation | Nf3 c5
A05 Zukertort Opening: 1... Nf6 | Nf3 Nf6
A06 Zukertort Opening: 1... d5 | Nf3 d5
A07 King's Indian Attack | Nf3 d5 g3
A09 Réti Opening | Nf3 d5 c4
A09 Réti Opening: Réti Accepted | Nf3 d5 c4 dxc4
A10 English Opening | c4
A10 English Opening: Anglo-Dutch Defence | c4 f5
A13 English Opening: Agincourt Defence | c4 e6
A15 English Opening: Anglo-Indian Defence | c4 Nf6
A16 English Opening: Anglo-Indian, 2. Nc3 | c4 Nf6 Nc3
A20 English Opening: King's English Variation | c4 e5
A21 English Opening: King's English, 2. Nc3 | c4 e5 Nc3
A22 English Opening: King's English, Two Knights | c4 e5 Nc3 Nf6
A25 English Opening: King's English, 2... Nc6 | c4 e5 Nc3 Nc6
A27 English Opening: Three Knights System | c4 e5 Nc3 Nc6 Nf3
A28 English Opening: Four Knights System | c4 e5 Nc3 Nc6 Nf3 Nf6
A30 English Opening: Symmetrical Variation | c4 c5
A34 English Opening: Symmetrical, 2. Nc3 | c4 c5 Nc3
A40 Queen's Pawn Game | d4
A40 Englund Gambit | d4 e5
A40 Modern Defence: 1. d4 g6 | d4 g6
A40 Horwitz Defence | d4 e6
A41 Queen's Pawn Game: 1... d6 | d4 d6
A43 Old Benoni Defence | d4 c5
A45 Indian Defence | d4 Nf6
A45 Trompowsky Attack | d4 Nf6 Bg5
A45 Indian Defence: London System | d4 Nf6 Bf4
A46 Indian Defence: Knights Variation | d4 Nf6 Nf3
A46 Torre Attack | d4 Nf6 Nf3 e6 Bg5
A46 Indian Defence: London System, 2... e6 | d4 Nf6 Nf3 e6 Bf4
A47 Queen's Indian Defence: 2... b6 | d4 Nf6 Nf3 b6
A48 East Indian Defence | d4 Nf6 Nf3 g6
A48 East Indian Defence: London System | d4 Nf6 Nf3 g6 Bf4
A50 Indian Defence: Normal Variation | d4 Nf6 c4
A51 Budapest Gambit | d4 Nf6 c4 e5
A52 Budapest Gambit: Accepted | d4 Nf6 c4 e5 dxe5 Ng4
A51 Budapest Gambit: Fajarowicz Variation | d4 Nf6 c4 e5 dxe5 Ne4
A53 Old Indian Defence | d4 Nf6 c4 d6
A56 Benoni Defence | d4 Nf6 c4 c5
A57 Benko Gambit | d4 Nf6 c4 c5 d5 b5
A58 Benko Gambit Accepted | d4 Nf6 c4 c5 d5 b5 cxb5 a6
A60 Benoni Defence: Modern Variation | d4 Nf6 c4 c5 d5 e6
A80 Dutch Defence | d4 f5
A82 Dutch Defence: Staunton Gambit | d4 f5 e4
A84 Dutch Defence: 2. c4 | d4 f5 c4
A87 Dutch Defence: Leningrad Variation | d4 f5 c4 Nf6 g3 g6 Bg2 Bg7 Nf3
A90 Dutch Defence: Stonewall Variation | d4 f5 c4 Nf6 g3 e6 Bg2 d5
B00 King's Pawn Game | e4
B00 Owen's Defence | e4 b6
B00 Nimzowitsch Defence | e4 Nc6
B00 St. George Defence | e4 a6
B00 Pirc Defence | e4 d6
B01 Scandinavian Defence | e4 d5
B01 Scandinavian Defence: Mieses-Kotroc Variation | e4 d5 exd5 Qxd5
B01 Scandinavian Defence: Main Line | e4 d5 exd5 Qxd5 Nc3 Qa5
B01 Scandinavian Defence: 3... Qd6 | e4 d5 exd5 Qxd5 Nc3 Qd6
B01 Scandinavian Defence: Modern Variation | e4 d5 exd5 Nf6
B02 Alekhine Defence | e4 Nf6
B03 Alekhine Defence: 3. d4 | e4 Nf6 e5 Nd5 d4
B03 Alekhine Defence: Four Pawns Attack | e4 Nf6 e5 Nd5 d4 d6 c4 Nb6 f4
B03 Alekhine Defence: Exchange Variation | e4 Nf6 e5 Nd5 d4 d6 c4 Nb6 exd6
B04 Alekhine Defence: Modern Variation | e4 Nf6 e5 Nd5 d4 d6 Nf3
B06 Modern Defence | e4 g6
B07 Pirc Defence: 2... Nf6 | e4 d6 d4 Nf6
B08 Pirc Defence: Classical Variation | e4 d6 d4 Nf6 Nc3 g6 Nf3
B09 Pirc Defence: Austrian Attack | e4 d6 d4 Nf6 Nc3 g6 f4
B10 Caro-Kann Defence | e4 c6
B10 Caro-Kann Defence: Two Knights Attack | e4 c6 Nc3 d5 Nf3
B12 Caro-Kann Defence: Advance Variation | e4 c6 d4 d5 e5
B12 Caro-Kann Defence: 3. Nd2 | e4 c6 d4 d5 Nd2
B13 Caro-Kann Defence: Exchange Variation | e4 c6 d4 d5 exd5 cxd5
B13 Caro-Kann Defence: Panov Attack | e4 c6 d4 d5 exd5 cxd5 c4
B15 Caro-Kann Defence: 3. Nc3 | e4 c6 d4 d5 Nc3
B15 Caro-Kann Defence: Main Line | e4 c6 d4 d5 Nc3 dxe4 Nxe4
B17 Caro-Kann Defence: Karpov Variation | e4 c6 d4 d5 Nc3 dxe4 Nxe4 Nd7
B18 Caro-Kann Defence: Classical Variation | e4 c6 d4 d5 Nc3 dxe4 Nxe4 Bf5
B20 Sicilian Defence | e4 c5
B20 Sicilian Defence: Wing Gambit | e4 c5 b4
B20 Sicilian Defence: Bowdler Attack | e4 c5 Bc4
B21 Sicilian Defence: Smith-Morra Gambit | e4 c5 d4 cxd4 c3
B22 Sicilian Defence: Alapin Variation | e4 c5 c3
B23 Sicilian Defence: Closed | e4 c5 Nc3
B23 Sicilian Defence: Grand Prix Attack | e4 c5 Nc3 Nc6 f4
B27 Sicilian Defence: 2. Nf3 | e4 c5 Nf3
B27 Sicilian Defence: Hyperaccelerated Dragon | e4 c5 Nf3 g6
B28 Sicilian Defence: O'Kelly Variation | e4 c5 Nf3 a6
B29 Sicilian Defence: Nimzowitsch Variation | e4 c5 Nf3 Nf6
B30 Sicilian Defence: Old Sicilian | e4 c5 Nf3 Nc6
B30 Sicilian Defence: Rossolimo Variation | e4 c5 Nf3 Nc6 Bb5
B32 Sicilian Defence: Open, 2... Nc6 | e4 c5 Nf3 Nc6 d4 cxd4 Nxd4
B32 Sicilian Defence: Kalashnikov Variation | e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 e5 Nb5 d6
B33 Sicilian Defence: Sveshnikov Variation | e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 Nf6 Nc3 e5
B34 Sicilian Defence: Accelerated Dragon | e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 g6
B36 Sicilian Defence: Accelerated Dragon, Maróczy Bind | e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 g6 c4
B40 Sicilian Defence: French Variation | e4 c5 Nf3 e6
B41 Sicilian Defence: Kan Variation | e4 c5 Nf3 e6 d4 cxd4 Nxd4 a6
B44 Sicilian Defence: Taimanov Variation | e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nc6
B45 Sicilian Defence: Four Knights Variation | e4 c5 Nf3 e6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6
B50 Sicilian Defence: Modern Variations | e4 c5 Nf3 d6
B51 Sicilian Defence: Moscow Variation | e4 c5 Nf3 d6 Bb5+
B53 Sicilian Defence: Chekhover Variation | e4 c5 Nf3 d6 d4 cxd4 Qxd4
B54 Sicilian Defence: Open | e4 c5 Nf3 d6 d4 cxd4 Nxd4
B56 Sicilian Defence: Open, 5. Nc3 | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3
B56 Sicilian Defence: Classical Variation | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6
B57 Sicilian Defence: Sozin Attack | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6 Bc4
B60 Sicilian Defence: Richter-Rauzer Variation | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 Nc6 Bg5
B70 Sicilian Defence: Dragon Variation | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6
B75 Sicilian Defence: Dragon, Yugoslav Attack | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 g6 Be3 Bg7 f3
B80 Sicilian Defence: Scheveningen Variation | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 e6
B81 Sicilian Defence: Scheveningen, Keres Attack | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 e6 g4
B90 Sicilian Defence: Najdorf Variation | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6
B90 Sicilian Defence: Najdorf, English Attack | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be3
B92 Sicilian Defence: Najdorf, Opočenský Variation | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be2
B86 Sicilian Defence: Najdorf, Sozin Attack | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Bc4
B94 Sicilian Defence: Najdorf, 6. Bg5 | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Bg5
B97 Sicilian Defence: Najdorf, Poisoned Pawn Variation | e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Bg5 e6 f4 Qb6
C00 French Defence | e4 e6
C00 French Defence: Normal Variation | e4 e6 d4
C01 French Defence: Exchange Variation | e4 e6 d4 d5 exd5 exd5
C02 French Defence: Advance Variation | e4 e6 d4 d5 e5
C03 French Defence: Tarrasch Variation | e4 e6 d4 d5 Nd2
C05 French Defence: Tarrasch, Closed Variation | e4 e6 d4 d5 Nd2 Nf6
C07 French Defence: Tarrasch, Open Variation | e4 e6 d4 d5 Nd2 c5
C10 French Defence: Paulsen Variation | e4 e6 d4 d5 Nc3
C10 French Defence: Rubinstein Variation | e4 e6 d4 d5 Nc3 dxe4
C11 French Defence: Classical Variation | e4 e6 d4 d5 Nc3 Nf6
C11 French Defence: Steinitz Variation | e4 e6 d4 d5 Nc3 Nf6 e5
C12 French Defence: MacCutcheon Variation | e4 e6 d4 d5 Nc3 Nf6 Bg5 Bb4
C15 French Defence: Winawer Variation | e4 e6 d4 d5 Nc3 Bb4
C16 French Defence: Winawer, Advance Variation | e4 e6 d4 d5 Nc3 Bb4 e5
C20 King's Pawn Game | e4 e5
C20 King's Pawn Game: Wayward Queen Attack | e4 e5 Qh5
C20 Alapin's Opening | e4 e5 Ne2
C20 Bongcloud Attack | e4 e5 Ke2
C21 Centre Game | e4 e5 d4 exd4
C21 Danish Gambit | e4 e5 d4 exd4 c3
C23 Bishop's Opening | e4 e5 Bc4
C24 Bishop's Opening: Berlin Defence | e4 e5 Bc4 Nf6
C25 Vienna Game | e4 e5 Nc3
C25 Vienna Game: Max Lange Defence | e4 e5 Nc3 Nc6
C26 Vienna Game: Falkbeer Variation | e4 e5 Nc3 Nf6
C27 Vienna Game: Stanley Variation | e4 e5 Nc3 Nf6 Bc4
C29 Vienna Gambit | e4 e5 Nc3 Nf6 f4
C30 King's Gambit | e4 e5 f4
C30 King's Gambit Declined: Classical Variation | e4 e5 f4 Bc5
C31 King's Gambit Declined: Falkbeer Countergambit | e4 e5 f4 d5
C33 King's Gambit Accepted | e4 e5 f4 exf4
C33 King's Gambit Accepted: Bishop's Gambit | e4 e5 f4 exf4 Bc4
C34 King's Gambit Accepted: King's Knight's Gambit | e4 e5 f4 exf4 Nf3
C36 King's Gambit Accepted: Modern Defence | e4 e5 f4 exf4 Nf3 d5
C39 King's Gambit Accepted: Kieseritzky Gambit | e4 e5 f4 exf4 Nf3 g5 h4 g4 Ne5
C40 King's Knight Opening | e4 e5 Nf3
C40 Latvian Gambit | e4 e5 Nf3 f5
C40 Elephant Gambit | e4 e5 Nf3 d5
C41 Philidor Defence | e4 e5 Nf3 d6
C42 Petrov's Defence | e4 e5 Nf3 Nf6
C42 Petrov's Defence: Stafford Gambit | e4 e5 Nf3 Nf6 Nxe5 Nc6
C42 Petrov's Defence: Classical Attack | e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4 d4
C43 Petrov's Defence: Modern Attack | e4 e5 Nf3 Nf6 d4
C44 King's Knight Opening: Normal Variation | e4 e5 Nf3 Nc6
C44 Ponziani Opening | e4 e5 Nf3 Nc6 c3
C44 Scotch Game | e4 e5 Nf3 Nc6 d4
C44 Scotch Gambit | e4 e5 Nf3 Nc6 d4 exd4 Bc4
C44 Scotch Game: Göring Gambit | e4 e5 Nf3 Nc6 d4 exd4 c3
C45 Scotch Game: 4. Nxd4 | e4 e5 Nf3 Nc6 d4 exd4 Nxd4
C45 Scotch Game: Classical Variation | e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Bc5
C45 Scotch Game: Schmidt Variation | e4 e5 Nf3 Nc6 d4 exd4 Nxd4 Nf6
C46 Three Knights Opening | e4 e5 Nf3 Nc6 Nc3
C47 Four Knights Game | e4 e5 Nf3 Nc6 Nc3 Nf6
C47 Four Knights Game: Scotch Variation | e4 e5 Nf3 Nc6 Nc3 Nf6 d4
C48 Four Knights Game: Spanish Variation | e4 e5 Nf3 Nc6 Nc3 Nf6 Bb5
C48 Four Knights Game: Rubinstein Countergambit | e4 e5 Nf3 Nc6 Nc3 Nf6 Bb5 Nd4
C49 Four Knights Game: Symmetrical Variation | e4 e5 Nf3 Nc6 Nc3 Nf6 Bb5 Bb4
C50 Italian Game | e4 e5 Nf3 Nc6 Bc4
C50 Italian Game: Hungarian Defence | e4 e5 Nf3 Nc6 Bc4 Be7
C50 Italian Game: Giuoco Piano | e4 e5 Nf3 Nc6 Bc4 Bc5
C50 Italian Game: Giuoco Pianissimo | e4 e5 Nf3 Nc6 Bc4 Bc5 d3
C51 Italian Game: Evans Gambit | e4 e5 Nf3 Nc6 Bc4 Bc5 b4
C51 Italian Game: Evans Gambit Accepted | e4 e5 Nf3 Nc6 Bc4 Bc5 b4 Bxb4
C53 Italian Game: Classical Variation | e4 e5 Nf3 Nc6 Bc4 Bc5 c3
C55 Italian Game: Two Knights Defence | e4 e5 Nf3 Nc6 Bc4 Nf6
C55 Italian Game: Two Knights Defence, Modern Bishop's Opening | e4 e5 Nf3 Nc6 Bc4 Nf6 d3
C57 Italian Game: Two Knights Defence, Knight Attack | e4 e5 Nf3 Nc6 Bc4 Nf6 Ng5
C57 Italian Game: Two Knights Defence, Traxler Counterattack | e4 e5 Nf3 Nc6 Bc4 Nf6 Ng5 Bc5
C57 Italian Game: Two Knights Defence, Fried Liver Attack | e4 e5 Nf3 Nc6 Bc4 Nf6 Ng5 d5 exd5 Nxd5 Nxf7
C58 Italian Game: Two Knights Defence, Polerio Defence | e4 e5 Nf3 Nc6 Bc4 Nf6 Ng5 d5 exd5 Na5
C60 Ruy Lopez | e4 e5 Nf3 Nc6 Bb5
C60 Ruy Lopez: Cozio Defence | e4 e5 Nf3 Nc6 Bb5 Nge7
C61 Ruy Lopez: Bird Variation | e4 e5 Nf3 Nc6 Bb5 Nd4
C62 Ruy Lopez: Steinitz Defence | e4 e5 Nf3 Nc6 Bb5 d6
C63 Ruy Lopez: Schliemann Defence | e4 e5 Nf3 Nc6 Bb5 f5
C64 Ruy Lopez: Classical Variation | e4 e5 Nf3 Nc6 Bb5 Bc5
C65 Ruy Lopez: Berlin Defence | e4 e5 Nf3 Nc6 Bb5 Nf6
C65 Ruy Lopez: Berlin Defence, Anderssen Variation | e4 e5 Nf3 Nc6 Bb5 Nf6 d3
C67 Ruy Lopez: Berlin Defence, Open Variation | e4 e5 Nf3 Nc6 Bb5 Nf6 O-O Nxe4
C67 Ruy Lopez: Berlin Defence, Berlin Wall | e4 e5 Nf3 Nc6 Bb5 Nf6 O-O Nxe4 d4 Nd6 Bxc6 dxc6 dxe5 Nf5 Qxd8+ Kxd8
C68 Ruy Lopez: Morphy Defence | e4 e5 Nf3 Nc6 Bb5 a6
C68 Ruy Lopez: Exchange Variation | e4 e5 Nf3 Nc6 Bb5 a6 Bxc6
C71 Ruy Lopez: Modern Steinitz Defence | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 d6
C77 Ruy Lopez: Morphy Defence, 4... Nf6 | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6
C78 Ruy Lopez: Møller Defence | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Bc5
C78 Ruy Lopez: Archangel Variation | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O b5 Bb3 Bb7
C80 Ruy Lopez: Open Variation | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Nxe4
C84 Ruy Lopez: Closed Variation | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7
C88 Ruy Lopez: Closed, 7. Bb3 | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3
C88 Ruy Lopez: Anti-Marshall | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O a4
C89 Ruy Lopez: Marshall Attack | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d5
C90 Ruy Lopez: Closed, 8... d6 | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d6
C92 Ruy Lopez: Closed, 9. h3 | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d6 h3
C92 Ruy Lopez: Closed, Zaitsev Variation | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d6 h3 Bb7
C93 Ruy Lopez: Closed, Smyslov Defence | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d6 h3 h6
C95 Ruy Lopez: Closed, Breyer Defence | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d6 h3 Nb8
C96 Ruy Lopez: Closed, Chigorin Defence | e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 O-O c3 d6 h3 Na5 Bc2
D00 Queen's Pawn Game | d4 d5
D00 Blackmar-Diemer Gambit | d4 d5 e4
D00 Queen's Pawn Game: London System | d4 d5 Bf4
D01 Richter-Veresov Attack | d4 d5 Nc3 Nf6 Bg5
D02 Queen's Pawn Game: 2. Nf3 | d4 d5 Nf3
D02 Queen's Pawn Game: London System, 2. Nf3 | d4 d5 Nf3 Nf6 Bf4
D03 Queen's Pawn Game: Torre Attack | d4 d5 Nf3 Nf6 Bg5
D04 Queen's Pawn Game: Colle System | d4 d5 Nf3 Nf6 e3
D06 Queen's Gambit | d4 d5 c4
D07 Queen's Gambit Declined: Chigorin Defence | d4 d5 c4 Nc6
D08 Queen's Gambit Declined: Albin Countergambit | d4 d5 c4 e5
D10 Slav Defence | d4 d5 c4 c6
D10 Slav Defence: Exchange Variation | d4 d5 c4 c6 cxd5 cxd5
D11 Slav Defence: Modern Line | d4 d5 c4 c6 Nf3
D15 Slav Defence: Two Knights Attack | d4 d5 c4 c6 Nf3 Nf6 Nc3
D15 Slav Defence: Chebanenko Variation | d4 d5 c4 c6 Nf3 Nf6 Nc3 a6
D17 Slav Defence: Czech Variation | d4 d5 c4 c6 Nf3 Nf6 Nc3 dxc4 a4 Bf5
D20 Queen's Gambit Accepted | d4 d5 c4 dxc4
D20 Queen's Gambit Accepted: Central Variation | d4 d5 c4 dxc4 e4
D21 Queen's Gambit Accepted: 3. Nf3 | d4 d5 c4 dxc4 Nf3
D27 Queen's Gambit Accepted: Classical Variation | d4 d5 c4 dxc4 Nf3 Nf6 e3 e6 Bxc4 c5
D30 Queen's Gambit Declined | d4 d5 c4 e6
D31 Queen's Gambit Declined: Queen's Knight Variation | d4 d5 c4 e6 Nc3
D32 Queen's Gambit Declined: Tarrasch Defence | d4 d5 c4 e6 Nc3 c5
D35 Queen's Gambit Declined: Normal Defence | d4 d5 c4 e6 Nc3 Nf6
D35 Queen's Gambit Declined: Exchange Variation | d4 d5 c4 e6 Nc3 Nf6 cxd5 exd5
D37 Queen's Gambit Declined: Three Knights Variation | d4 d5 c4 e6 Nc3 Nf6 Nf3
D37 Queen's Gambit Declined: Harrwitz Attack | d4 d5 c4 e6 Nc3 Nf6 Nf3 Be7 Bf4
D38 Queen's Gambit Declined: Ragozin Defence | d4 d5 c4 e6 Nc3 Nf6 Nf3 Bb4
D40 Queen's Gambit Declined: Semi-Tarrasch Defence | d4 d5 c4 e6 Nc3 Nf6 Nf3 c5
D43 Semi-Slav Defence | d4 d5 c4 c6 Nf3 Nf6 Nc3 e6
D44 Semi-Slav Defence: Botvinnik System | d4 d5 c4 c6 Nf3 Nf6 Nc3 e6 Bg5 dxc4
D45 Semi-Slav Defence: Normal Variation | d4 d5 c4 c6 Nf3 Nf6 Nc3 e6 e3
D47 Semi-Slav Defence: Meran Variation | d4 d5 c4 c6 Nf3 Nf6 Nc3 e6 e3 Nbd7 Bd3 dxc4 Bxc4 b5
D50 Queen's Gambit Declined: 4. Bg5 | d4 d5 c4 e6 Nc3 Nf6 Bg5
D52 Queen's Gambit Declined: Cambridge Springs Defence | d4 d5 c4 e6 Nc3 Nf6 Bg5 Nbd7 e3 c6 Nf3 Qa5
D53 Queen's Gambit Declined: 4... Be7 | d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7
D58 Queen's Gambit Declined: Tartakower Defence | d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7 e3 O-O Nf3 h6 Bh4 b6
D70 Neo-Grünfeld Defence | d4 Nf6 c4 g6 f3 d5
D80 Grünfeld Defence | d4 Nf6 c4 g6 Nc3 d5
D82 Grünfeld Defence: 4. Bf4 | d4 Nf6 c4 g6 Nc3 d5 Bf4
D85 Grünfeld Defence: Exchange Variation | d4 Nf6 c4 g6 Nc3 d5 cxd5 Nxd5 e4 Nxc3 bxc3
D96 Grünfeld Defence: Russian Variation | d4 Nf6 c4 g6 Nc3 d5 Nf3 Bg7 Qb3
E00 Indian Defence: 2... e6 | d4 Nf6 c4 e6
E00 Catalan Opening | d4 Nf6 c4 e6 g3
E04 Catalan Opening: Open Defence | d4 Nf6 c4 e6 g3 d5 Bg2 dxc4 Nf3
E06 Catalan Opening: Closed Variation | d4 Nf6 c4 e6 g3 d5 Bg2 Be7 Nf3
E10 Indian Defence: 3. Nf3 | d4 Nf6 c4 e6 Nf3
E10 Blumenfeld Countergambit | d4 Nf6 c4 e6 Nf3 c5 d5 b5
E11 Bogo-Indian Defence | d4 Nf6 c4 e6 Nf3 Bb4+
E12 Queen's Indian Defence | d4 Nf6 c4 e6 Nf3 b6
E12 Queen's Indian Defence: Petrosian Variation | d4 Nf6 c4 e6 Nf3 b6 a3
E15 Queen's Indian Defence: Fianchetto Variation | d4 Nf6 c4 e6 Nf3 b6 g3
E20 Nimzo-Indian Defence | d4 Nf6 c4 e6 Nc3 Bb4
E21 Nimzo-Indian Defence: Three Knights Variation | d4 Nf6 c4 e6 Nc3 Bb4 Nf3
E24 Nimzo-Indian Defence: Sämisch Variation | d4 Nf6 c4 e6 Nc3 Bb4 a3 Bxc3+ bxc3
E30 Nimzo-Indian Defence: Leningrad Variation | d4 Nf6 c4 e6 Nc3 Bb4 Bg5
E32 Nimzo-Indian Defence: Classical Variation | d4 Nf6 c4 e6 Nc3 Bb4 Qc2
E40 Nimzo-Indian Defence: Rubinstein Variation | d4 Nf6 c4 e6 Nc3 Bb4 e3
E60 King's Indian Defence | d4 Nf6 c4 g6
E61 King's Indian Defence: 3. Nc3 | d4 Nf6 c4 g6 Nc3
E62 King's Indian Defence: Fianchetto Variation | d4 Nf6 c4 g6 Nf3 Bg7 g3
E70 King's Indian Defence: Normal Variation | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6
E73 King's Indian Defence: Averbakh Variation | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Be2 O-O Bg5
E76 King's Indian Defence: Four Pawns Attack | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 f4
E80 King's Indian Defence: Sämisch Variation | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 f3
E90 King's Indian Defence: 5. Nf3 | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3
E91 King's Indian Defence: 6. Be2 | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3 O-O Be2
E92 King's Indian Defence: Classical Variation | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3 O-O Be2 e5
E92 King's Indian Defence: Petrosian Variation | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3 O-O Be2 e5 d5
E94 King's Indian Defence: Orthodox Variation | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3 O-O Be2 e5 O-O
E97 King's Indian Defence: Mar del Plata Variation | d4 Nf6 c4 g6 Nc3 Bg7 e4 d6 Nf3 O-O Be2 e5 O-O Nc6 d5 Ne7
`;

// [{eco, name, moves: [SAN...]}], in the table's order.
export const OPENINGS = TABLE.trim().split('\n').map((line) => {
  const [head, moves] = line.split('|').map((part) => part.trim());
  return {eco: head.slice(0, 3), name: head.slice(4), moves: moves.split(' ')};
});

// A position's key: placement, side to move, castling and en passant.
export const positionKey = (fen) => fen.split(' ').slice(0, 4).join(' ');

// The table by position: a Map from positionKey to its entry. `newGame`
// gives a game at the usual start (the rules module's); a move that is not
// legal throws.
export function openingIndex(newGame) {
  const index = new Map();
  for (const opening of OPENINGS) {
    const game = newGame();
    for (const san of opening.moves) game.move(san);
    index.set(positionKey(game.fen()), opening);
  }
  return index;
}

// The entry of the deepest position on the path to `node` (a tree node,
// its `fen` and `parent`) that is in `index`, or null.
export function openingOf(index, node) {
  for (let n = node; n; n = n.parent) {
    const opening = index.get(positionKey(n.fen));
    if (opening) return opening;
  }
  return null;
}
